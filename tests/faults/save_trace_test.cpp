// The system calls of real saves, traced with strace (skipped where strace is not installed or
// may not trace): every new file is synced before it is renamed into place, and the folder is
// synced after the renames (and after the journal is removed) before the save returns.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/support/harness.h"

namespace kv6 {
namespace {

namespace fs = std::filesystem;

const fs::path kHelper = fs::path(KV6_BINARY_DIR) / "kv6_save_step";

bool straceWorks() { return std::system("strace -o /dev/null true >/dev/null 2>&1") == 0; }

// One traced call that touches the working folder.
struct Call {
  std::string name;  // openat, fsync, rename, unlink, link
  std::vector<std::string> paths;
  int fd = -1;        // openat: the result; fsync: the argument
  bool writing = false;  // openat for writing
  bool directory = false;
};

std::vector<Call> traceOf(const fs::path& folder, const std::string& operation) {
  const fs::path out = folder.parent_path() / "trace.txt";
  // LeakSanitizer cannot run under ptrace: in the sanitizer build the traced helper would end
  // with its fatal error instead of saving.
  const std::string command =
      "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 "
      "strace -f -s 4096 -o '" + out.string() +
      "' -e trace=openat,fsync,fdatasync,rename,renameat,renameat2,unlink,unlinkat,link,linkat '" +
      kHelper.string() + "' '" + folder.string() + "' " + operation + " >/dev/null 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  std::ifstream in(out);
  std::vector<Call> calls;
  const std::regex call(R"(^\d+\s+(\w+)\((.*)\)\s+=\s+(-?\d+))");
  const std::regex quoted(R"re("([^"]*)")re");
  std::string line;
  while (std::getline(in, line)) {
    std::smatch m;
    if (!std::regex_search(line, m, call) || std::stoi(m[3]) < 0) continue;
    Call c;
    c.name = m[1];
    const std::string args = m[2];
    for (auto it = std::sregex_iterator(args.begin(), args.end(), quoted);
         it != std::sregex_iterator(); ++it)
      c.paths.push_back((*it)[1]);
    if (c.name == "openat") {
      c.fd = std::stoi(m[3]);
      c.writing = args.find("O_WRONLY") != std::string::npos;
      c.directory = args.find("O_DIRECTORY") != std::string::npos;
    } else if (c.name == "fsync" || c.name == "fdatasync") {
      c.name = "fsync";
      c.fd = std::stoi(args);
    }
    calls.push_back(c);
  }
  return calls;
}

struct Checked {
  int renamesIntoPlace = 0;
  int folderSyncsAfterLastRename = 0;
  std::vector<std::string> problems;
};

// Walks the calls: which file each descriptor is, which new files have been synced since
// their last write, and what was synced after the last rename into place.
Checked check(const std::vector<Call>& calls, const fs::path& folder) {
  Checked r;
  std::map<int, std::string> fdPath;
  std::set<std::string> written, synced;
  bool pendingFolderSync = false;
  std::size_t lastChange = 0;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const Call& c = calls[i];
    const bool ours = !c.paths.empty() && c.paths[0].rfind(folder.string(), 0) == 0;
    if (c.name == "openat") {
      fdPath[c.fd] = c.paths.empty() ? "" : c.paths[0];
      if (ours && c.writing) {
        written.insert(c.paths[0]);
        synced.erase(c.paths[0]);
      }
    } else if (c.name == "fsync") {
      const std::string& p = fdPath[c.fd];
      synced.insert(p);
      if (p.rfind(folder.string(), 0) == 0 && fs::path(p).filename().string().find('.') ==
                                                 std::string::npos)
        if (pendingFolderSync && i > lastChange) ++r.folderSyncsAfterLastRename, pendingFolderSync = false;
    } else if (ours && (c.name == "rename" || c.name == "renameat" || c.name == "renameat2")) {
      const std::string& from = c.paths[0];
      if (written.count(from) && !synced.count(from))
        r.problems.push_back("renamed before its sync: " + from);
      if (c.paths.size() > 1 && fs::path(c.paths[1]).filename().string()[0] != '~')
        ++r.renamesIntoPlace;
      pendingFolderSync = true;
      lastChange = i;
    } else if (ours && (c.name == "unlink" || c.name == "unlinkat" || c.name == "link")) {
      pendingFolderSync = true;
      lastChange = i;
    }
  }
  if (pendingFolderSync) r.problems.push_back("the folder was not synced after the last change");
  return r;
}

class SaveTrace : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kHelper)) GTEST_SKIP() << "no " << kHelper;
    if (!straceWorks()) GTEST_SKIP() << "strace is not installed or may not trace here";
    folder_ = base_.path() / "work";
    fs::create_directories(folder_);
    test::Harness h{folder_};
    h.installSampleProject();
  }
  test::TempFolder base_;
  fs::path folder_;
};

TEST_F(SaveTrace, EveryNewFileIsSyncedBeforeItsRenameAndTheFolderAfterTheRenames) {
  // The project save and the copy write new files; the rename and delete change names only.
  const struct {
    const char* operation;
    int renames;  // renames into place (of names without "~")
  } cases[] = {{"save", 2}, {"copy", 2}, {"rename", 2}, {"delete", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.operation);
    fs::remove_all(base_.path() / "run");
    fs::copy(folder_, base_.path() / "run", fs::copy_options::recursive);
    const Checked r = check(traceOf(base_.path() / "run", c.operation), base_.path() / "run");
    for (const std::string& p : r.problems) ADD_FAILURE() << p;
    EXPECT_EQ(r.renamesIntoPlace, c.renames);
    EXPECT_GE(r.folderSyncsAfterLastRename, 1);
  }
}

}  // namespace
}  // namespace kv6
