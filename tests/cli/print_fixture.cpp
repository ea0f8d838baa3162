/*
 * Lays the shipped sample out in the harness's folder and prints from it in two ways: directly
 * through printHeadless, or by typing keys into the report menu. Both start from the same harness
 * disk, so a profile or definition put there beforehand counts for either. Snapshots go round that
 * disk and read the host files.
 */
#include "tests/cli/print_fixture.h"

#include <filesystem>
#include <fstream>

#include "platform/read_only_disk.h"

namespace kv6::test {

namespace fs = std::filesystem;

SampleFolder::SampleFolder() {
  h.install("CONFIG.KV6");
  h.install("MESSAGES.KV6");
  for (const char* f : {"CALENDAR.KVC", "RESOURCE.KVR", "HOUSE.KVP", "HOUSE.KVT", "OVERVIEW.KVS",
                        "PRINTER.KVO", "SCREEN.KVO"})
    h.install(std::string("B/") + f, std::string("B:") + f);
}

cli::PrintOutcome SampleFolder::print(const std::string& project, const std::string& report,
                                      const std::string& profile) {
  ReadOnlyDisk readOnly(h.disk);
  return cli::printHeadless(readOnly, h.clock, {project, report, profile});
}

bool SampleFolder::printFromReportMenu(const std::string& project, const std::string& report,
                                       const std::string& profile) {
  // Keys left from an earlier run would be typed ahead of these and lead to other menus.
  h.keys.clear();
  h.keys.type("x5\r3\r" + project + "\r" + report + "\r" + profile + "\r");
  h.run("KV6C");
  return h.row(2).find(" REPORT MENU ") != std::string::npos;
}

void SampleFolder::putProfile(const std::string& path, const OutputProfile& profile) {
  ASSERT_EQ(writeOutputProfile(h.disk, path, profile, "2.0", "TEST"), 0) << path;
}

void SampleFolder::putDefinition(const std::string& path, const ReportDefinition& definition) {
  ASSERT_EQ(writeReportDefinition(h.disk, path, definition, "2.0", "TEST"), 0) << path;
}

std::map<std::string, std::string> SampleFolder::snapshot() const {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(h.folder.path())) {
    // Folders are not entries of their own, so a new empty folder does not show in a comparison.
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files[fs::relative(entry.path(), h.folder.path()).string()] =
        std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  return files;
}

}  // namespace kv6::test
