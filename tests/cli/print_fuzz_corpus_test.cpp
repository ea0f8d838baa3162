// Every reader's fuzz corpus (and its regressions) through kv6c print: each input, and the
// same input cut short or with bytes changed, takes the place of the sample's file of that
// kind. Whatever the file holds, the command ends with one of its statuses and a message, or
// prints; it never crashes or waits.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/cli/print_fixture.h"

namespace kv6 {
namespace {

namespace fs = std::filesystem;

// The sample's file each reader's inputs stand in for.
const std::map<std::string, std::string>& fileOfReader() {
  static const std::map<std::string, std::string> files{
      {"calendar", "B:CALENDAR.KVC"},      {"config", "CONFIG.KV6"},
      {"demo_script", "SCRIPT1.FIL"},      {"messages", "MESSAGES.KV6"},
      {"output_profile", "B:SCREEN.KVO"},  {"project", "B:HOUSE.KVP"},
      {"report_definition", "B:OVERVIEW.KVS"}, {"resource", "B:RESOURCE.KVR"},
      {"task", "B:HOUSE.KVT"},             {"transfer", "XFER2.KV6"},
  };
  return files;
}

std::string readHost(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The input, cut at a third and at two thirds, and with every 13th byte made a quote, a
// comma or a byte above 127 in turn.
std::vector<std::string> variants(const std::string& bytes) {
  std::vector<std::string> out{bytes, bytes.substr(0, bytes.size() / 3),
                               bytes.substr(0, bytes.size() * 2 / 3)};
  std::string changed = bytes;
  const char swaps[] = {'"', ',', '\xdb'};
  for (std::size_t i = 5, k = 0; i < changed.size(); i += 13, ++k) changed[i] = swaps[k % 3];
  out.push_back(changed);
  return out;
}

TEST(PrintFuzzCorpus, EveryInputEndsWithAStatus) {
  const fs::path source(KV6_SOURCE_DIR);
  int inputs = 0;
  for (const char* set : {"fuzz/corpus", "fuzz/regressions"}) {
    for (const auto& [reader, target] : fileOfReader()) {
      const fs::path folder = source / set / reader;
      if (!fs::exists(folder)) continue;
      for (const auto& entry : fs::directory_iterator(folder)) {
        const std::vector<std::string> tries = variants(readHost(entry.path()));
        for (std::size_t v = 0; v < tries.size(); ++v) {
          SCOPED_TRACE(entry.path().string() + " variant " + std::to_string(v) + " as " + target);
          test::SampleFolder sample;
          sample.h.putFile(target, tries[v]);
          const cli::PrintOutcome outcome = sample.print("B:HOUSE", "B:OVERVIEW");
          ++inputs;
          switch (outcome.status) {
            case cli::status::ok:
              EXPECT_TRUE(outcome.message.empty()) << outcome.message;
              break;
            case cli::status::fileMissing:
            case cli::status::badData:
              EXPECT_FALSE(outcome.message.empty());
              EXPECT_TRUE(outcome.bytes.empty());
              break;
            default:
              ADD_FAILURE() << "status " << outcome.status << ": " << outcome.message;
          }
        }
      }
    }
  }
  EXPECT_GT(inputs, 40);
}

}  // namespace
}  // namespace kv6
