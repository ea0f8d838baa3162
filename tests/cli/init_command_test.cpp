// kv6c --init FOLDER: the shipped files copied into a new folder, never over a file that is
// there, each one named; the folder then starts the package at its main menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/cli/run_binary.h"
#include "tests/support/harness.h"

namespace kv6 {
namespace {

namespace fs = std::filesystem;
using test::builtProgram;
using test::runBinary;

std::string fileText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The shipped files as paths relative to data/ ("CONFIG.KV6", "B/HOUSE.KVP").
std::vector<fs::path> shippedFiles() {
  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(test::dataFolder()))
    if (e.is_regular_file() && e.path().filename().string()[0] != '.')
      files.push_back(fs::relative(e.path(), test::dataFolder()));
  return files;
}

// "B/HOUSE.KVP" as the listing names it, "B:HOUSE.KVP".
std::string packageName(const fs::path& relative) {
  if (relative.has_parent_path()) return relative.parent_path().string() + ":" + relative.filename().string();
  return relative.string();
}

TEST(InitCommand, CopiesEveryShippedFileIntoANewFolderAndNamesEach) {
  test::TempFolder scratch;
  const fs::path target = scratch.path() / "plans" / "office";
  const test::BinaryRun run = runBinary(builtProgram("kv6c"), {"--init", target.string()}, scratch.path());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::vector<fs::path> files = shippedFiles();
  ASSERT_GE(files.size(), 7u);
  for (const fs::path& f : files) {
    SCOPED_TRACE(f.string());
    EXPECT_EQ(fileText(target / f), fileText(test::dataFolder() / f));
    EXPECT_NE(run.out.find("copied  " + packageName(f)), std::string::npos) << run.out;
  }
  EXPECT_NE(run.out.find(std::to_string(files.size()) + " file(s) copied, 0 kept"), std::string::npos)
      << run.out;
}

TEST(InitCommand, NeverReplacesAFileThatIsThereAndFillsInWhatIsMissing) {
  test::TempFolder folder;
  fs::create_directories(folder.path() / "B");
  { std::ofstream(folder.path() / "CONFIG.KV6") << "my own configuration"; }
  { std::ofstream(folder.path() / "B" / "house.kvp") << "my own project"; }  // another case
  const test::BinaryRun run = runBinary(builtProgram("kv6c"), {"--init"}, folder.path());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(fileText(folder.path() / "CONFIG.KV6"), "my own configuration");
  EXPECT_EQ(fileText(folder.path() / "B" / "house.kvp"), "my own project");
  EXPECT_FALSE(fs::exists(folder.path() / "B" / "HOUSE.KVP"));
  EXPECT_NE(run.out.find("kept    CONFIG.KV6"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("kept    B:HOUSE.KVP"), std::string::npos) << run.out;
  EXPECT_EQ(fileText(folder.path() / "MESSAGES.KV6"), fileText(test::dataFolder() / "MESSAGES.KV6"));

  // Again: everything is there now, nothing is copied.
  const test::BinaryRun again = runBinary(builtProgram("kv6c"), {"--init", "."}, folder.path());
  EXPECT_EQ(again.status, 0);
  EXPECT_NE(again.out.find("0 file(s) copied"), std::string::npos) << again.out;
  EXPECT_EQ(again.out.find("copied  "), std::string::npos) << again.out;
}

TEST(InitCommand, AFolderItCannotMakeIsAnOutputFailure) {
  test::TempFolder folder;
  { std::ofstream(folder.path() / "taken") << "a file, not a folder"; }
  const test::BinaryRun run = runBinary(builtProgram("kv6c"), {"--init", "taken/inner"}, folder.path());
  EXPECT_EQ(run.status, 4);
  EXPECT_EQ(run.err.rfind("kv6c: cannot make the folder taken/inner", 0), 0u) << run.err;
}

TEST(InitCommand, TheFolderItSetsUpStartsAtTheMainMenu) {
  test::Harness h;  // an empty folder
  const test::BinaryRun run = runBinary(builtProgram("kv6c"), {"--init"}, h.folder.path());
  ASSERT_EQ(run.status, 0) << run.err;
  h.keys.type("x");  // past the title screen
  EXPECT_FALSE(h.run("KV6C"));
  EXPECT_EQ(h.running, "KV6C");
  EXPECT_NE(h.row(2).find("MAIN MENU"), std::string::npos) << h.screenText();
  // The sample project is on the data drive the configuration names.
  h.keys.type("4\r");
  EXPECT_FALSE(h.run("KV6C"));
  EXPECT_NE(h.screenText().find("HOUSE"), std::string::npos) << h.screenText();
}

}  // namespace
}  // namespace kv6
