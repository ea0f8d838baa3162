// The disk as folders: names, drives, case, listing order, failures as run-time error numbers
// and replacing several files as one.
#include "platform/folderdisk.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <csignal>

#include "tests/platform/temp_dir.h"

namespace kv6 {
namespace {

using testing_platform::TempDir;

// Exercises a disk whose drives are host folders, through names that carry an optional drive
// letter. The fixture pairs a FolderDisk with a TempDir on the same folder: tests act through the
// disk and then look at the host files directly, so a wrong result cannot hide behind the disk's
// own reading. Operations return 0 or a run-time error number. Failures come from two sources:
// failAt makes the nth step of one kind fail, and a lowered file-size limit makes real writes
// fail. After either, the old files must still be there unchanged.
struct NameCase {
  // A std::string and not a char pointer, because one row holds a NUL byte inside the name. Its
  // length of 9 is given explicitly; as a plain C string the text would end after "NUL" and be
  // accepted as an ordinary name.
  std::string text;
  bool ok;
  const char* parsed;  // FileName::text() when ok
};

TEST(FileNames, PackageNamesAndRefusals) {
  const NameCase cases[] = {
      {"NAME.EXT", true, "NAME.EXT"},
      {"b:deck.kvp", true, "B:DECK.KVP"},
      {"A:X", true, "A:X"},
      {"12345678.123", true, "12345678.123"},
      {"MY-PLN_$.K#1", true, "MY-PLN_$.K#1"},
      {"NAME.", true, "NAME"},
      {"123456789.KVP", false, ""},  // name too long
      {"NAME.KVPX", false, ""},      // extension too long
      {"", false, ""},
      {"B:", false, ""},
      {".KVP", false, ""},
      {"..", false, ""},
      {"../X.KVP", false, ""},
      {"B:../X", false, ""},
      {"A/B.KVP", false, ""},
      {"A\\B.KVP", false, ""},
      {"/ETC.PWD", false, ""},
      {"A.B.C", false, ""},
      {"MY PLAN.KVP", false, ""},
      {"TAB\t.KVP", false, ""},
      {std::string("NUL\0X.KVP", 9), false, ""},
      {"AB:X.KVP", false, ""},
      {"1:X.KVP", false, ""},
      {"*.KVP", false, ""},
      {"?.KVP", false, ""},
      {"A\"B.KVP", false, ""},
      {"CAF\xC3\xA9.KVP", false, ""},  // bytes outside ASCII
  };
  for (const NameCase& c : cases) {
    auto f = parseFileName(c.text);
    EXPECT_EQ(f.has_value(), c.ok) << testing::PrintToString(c.text);
    // When a name is accepted that should be refused, the check above has already reported it, and
    // there is no parsed text to compare with.
    if (f && c.ok) {
      EXPECT_EQ(f->text(), c.parsed) << c.text;
    }
  }
}

class FolderDiskTest : public ::testing::Test {
 protected:
  // Declared before disk, since members are built in order of declaration and disk takes its path
  // from dir.
  TempDir dir;
  FolderDisk disk{dir.path()};
};

TEST_F(FolderDiskTest, BadNamesAreRefusedWith64BeforeTouchingTheDisk) {
  const char* bad[] = {"../ESCAPE.TXT", "B:../../X", "SUB/FILE.TXT", "A.B.C", "TOO LONG.TXT"};
  for (const char* name : bad) {
    std::string bytes;
    EXPECT_EQ(disk.writeFile(name, "x"), err::badFileName) << name;
    EXPECT_EQ(disk.appendFile(name, "x"), err::badFileName) << name;
    EXPECT_EQ(disk.readFile(name, bytes), err::badFileName) << name;
    EXPECT_EQ(disk.exists(name), err::badFileName) << name;
    EXPECT_EQ(disk.remove(name), err::badFileName) << name;
    EXPECT_EQ(disk.rename(name, "OK.TXT"), err::badFileName) << name;
    // A rename has two names, so the bad one is tried in both positions.
    EXPECT_EQ(disk.rename("OK.TXT", name), err::badFileName) << name;
    // The bad name comes second on purpose: the names must be checked before the first file is
    // written, or OK.TXT would already exist when the call fails. The check after the loop
    // confirms that it does not.
    EXPECT_EQ(disk.replaceFiles({{"OK.TXT", "a"}, {name, "b"}}), err::badFileName) << name;
  }
  EXPECT_FALSE(dir.has("OK.TXT"));
  // This is where "../ESCAPE.TXT" would land if the dots were passed on to the host.
  EXPECT_FALSE(std::filesystem::exists(dir.path().parent_path() / "ESCAPE.TXT"));
  std::vector<std::string> names;
  // In a listing, the extension and the drive letter can be bad independently of each other; both
  // are refused like a bad file name.
  EXPECT_EQ(disk.list('B', "../X", names), err::badFileName);
  EXPECT_EQ(disk.list('1', "KVP", names), err::badFileName);
}

TEST_F(FolderDiskTest, DrivesAreFoldersMadeOnFirstWrite) {
  EXPECT_EQ(disk.writeFile("CONFIG.KV6", "a"), 0);
  // Drive A and a name without a drive mean the same place, the root folder itself. Other drives
  // are subfolders named by their letter, so neither of these two writes may create one.
  EXPECT_EQ(disk.writeFile("A:OTHER.KV6", "b"), 0);
  EXPECT_FALSE(dir.has("B"));
  std::string bytes;
  EXPECT_EQ(disk.readFile("B:DECK.KVP", bytes), err::fileNotFound);
  EXPECT_FALSE(dir.has("B")) << "reading must not make the drive folder";
  EXPECT_EQ(disk.writeFile("b:deck.kvp", "c"), 0);
  EXPECT_EQ(dir.get("CONFIG.KV6"), "a");
  EXPECT_EQ(dir.get("OTHER.KV6"), "b");
  EXPECT_EQ(dir.get("B/DECK.KVP"), "c") << "new files are made in upper case";
}

TEST_F(FolderDiskTest, LookUpIgnoresCase) {
  // Both the drive folder and the file are in lower case, so each part of the path has to be
  // matched without regard to case.
  dir.put("b/Deck.kvp", "lower");
  std::string bytes;
  EXPECT_EQ(disk.readFile("B:DECK.KVP", bytes), 0);
  EXPECT_EQ(bytes, "lower");
  EXPECT_EQ(disk.exists("b:deck.KVP"), 0);
  EXPECT_EQ(disk.writeFile("B:DECK.KVP", "new"), 0);
  EXPECT_EQ(dir.get("b/Deck.kvp"), "new") << "the existing file is replaced, not a second one made";
  // A folder B next to b would mean that the write had not found the existing drive. This needs a
  // host file system that distinguishes case.
  EXPECT_FALSE(dir.has("B"));
}

TEST_F(FolderDiskTest, TextWriteAppendAndRawBytes) {
  // The literal is split after \x1b because E is a hex digit and would be read as part of the
  // escape. The length 7 is given because the third byte is NUL, which would otherwise end the
  // string.
  std::string raw("\x1b" "E\0\x0c\r\n\xff", 7);
  EXPECT_EQ(disk.writeFile("RAW.BIN", raw), 0);
  EXPECT_EQ(disk.appendFile("RAW.BIN", "tail"), 0);
  // Appending to a file that does not exist creates it.
  EXPECT_EQ(disk.appendFile("NEW.TXT", "first"), 0);
  std::string bytes;
  EXPECT_EQ(disk.readFile("RAW.BIN", bytes), 0);
  EXPECT_EQ(bytes, raw + "tail");
  EXPECT_EQ(disk.readFile("NEW.TXT", bytes), 0);
  EXPECT_EQ(bytes, "first");
}

TEST_F(FolderDiskTest, ListingIsInDirectoryOrderOfOneExtension) {
  for (const char* n : {"ZETA.KVP", "ALPHA.KVP", "MID.KVT", "beta.kvp", "LONGERNAME.KVP"})
    dir.put(std::string("B/") + n, "x");
  // A folder whose name looks like a plan file must not be listed.
  std::filesystem::create_directories(dir.path() / "B" / "SUB.KVP");
  std::vector<std::string> want;
  // The expected order is read from the host instead of being written down, because directory
  // order is neither sorted nor predictable. Of the entries made above, MID.KVT has the wrong
  // extension, LONGERNAME has more than eight characters and SUB.KVP is a folder, so three names
  // remain, with beta.kvp reported in upper case.
  for (const auto& e : std::filesystem::directory_iterator(dir.path() / "B")) {
    std::string n = e.path().filename().string();
    if (n == "ZETA.KVP" || n == "ALPHA.KVP") want.push_back(n);
    if (n == "beta.kvp") want.push_back("BETA.KVP");
  }
  std::vector<std::string> names;
  EXPECT_EQ(disk.list('B', "kvp", names), 0);
  EXPECT_EQ(names, want);
  // A drive without a folder is an empty drive, not an error. The names left from the previous
  // call must be cleared too.
  EXPECT_EQ(disk.list('Q', "KVP", names), 0);
  EXPECT_TRUE(names.empty());
}

TEST_F(FolderDiskTest, RenameAndRemove) {
  dir.put("B/OLD.KVP", "plan");
  dir.put("B/TAKEN.KVP", "other");
  EXPECT_EQ(disk.rename("B:OLD.KVP", "B:TAKEN.KVP"), err::fileExists);
  EXPECT_EQ(dir.get("B/TAKEN.KVP"), "other") << "a rename must never destroy another file";
  EXPECT_EQ(disk.rename("B:old.kvp", "B:new.kvp"), 0);
  EXPECT_EQ(dir.get("B/NEW.KVP"), "plan");
  EXPECT_FALSE(dir.has("B/OLD.KVP"));
  EXPECT_EQ(disk.rename("B:OLD.KVP", "B:X.KVP"), err::fileNotFound);
  EXPECT_EQ(disk.remove("B:NEW.KVP"), 0);
  EXPECT_EQ(disk.remove("B:NEW.KVP"), err::fileNotFound);
  dir.put("lower.kvc", "c");
  // Source and target both find lower.kvc when case is ignored. The refusal to overwrite must
  // recognise that the file found at the target is the source itself, and the rename then gives it
  // the upper-case name.
  EXPECT_EQ(disk.rename("LOWER.KVC", "LOWER.KVC"), 0) << "a change of case only is allowed";
  EXPECT_EQ(dir.get("LOWER.KVC"), "c");
}

TEST(DiskErrors, HostErrorsMapToRunTimeNumbers) {
  const std::pair<int, int> cases[] = {
      {ENOENT, 53}, {ENOTDIR, 53}, {EACCES, 70}, {EPERM, 70},  {EROFS, 70},
      {ENOSPC, 61}, {EDQUOT, 61},  {EFBIG, 61},  {EMFILE, 67}, {ENFILE, 67},
      {EIO, 57},    {ENXIO, 71},   {ENODEV, 71}, {ENOMEDIUM, 71}, {ENAMETOOLONG, 64},
      {EEXIST, 58}, {0, 0},
  };
  // The last pair matters as well: errno 0 stays 0, so success passes through the mapping
  // unchanged.
  for (const auto& [e, number] : cases) EXPECT_EQ(diskErrorOf(e), number) << "errno " << e;
}

constexpr int kDiskErrors[] = {err::deviceIO,         err::fileNotFound, err::diskFull,
                               err::inputPastEnd,     err::badFileName,  err::tooManyFiles,
                               err::permissionDenied, err::diskNotReady};

// Crosses seven operations with eight error numbers. The number must come back exactly as
// injected, whatever the operation.
TEST_F(FolderDiskTest, EveryOperationReportsEachInjectedFailureAsItsNumber) {
  dir.put("B/HERE.KVP", "keep");
  struct OpCase {
    DiskOp op;
    const char* what;
    std::function<int()> run;
  };
  std::string bytes;
  std::vector<std::string> names;
  const OpCase ops[] = {
      {DiskOp::Read, "read", [&] { return disk.readFile("B:HERE.KVP", bytes); }},
      {DiskOp::Write, "write", [&] { return disk.writeFile("B:HERE.KVP", "lost"); }},
      {DiskOp::Append, "append", [&] { return disk.appendFile("B:HERE.KVP", "lost"); }},
      {DiskOp::Exists, "exists", [&] { return disk.exists("B:HERE.KVP"); }},
      {DiskOp::List, "list", [&] { return disk.list('B', "KVP", names); }},
      {DiskOp::Rename, "rename", [&] { return disk.rename("B:HERE.KVP", "B:GONE.KVP"); }},
      {DiskOp::Remove, "remove", [&] { return disk.remove("B:HERE.KVP"); }},
  };
  for (const OpCase& op : ops) {
    for (int error : kDiskErrors) {
      // Step 1 is the next step of this kind, so each run meets its failure at once. Clearing
      // afterwards lets the next round start again from step 1.
      disk.failAt(op.op, 1, error);
      EXPECT_EQ(op.run(), error) << op.what << " with " << error;
      disk.clearFaults();
      // Remove, rename and write would all destroy the file if they went through. It must survive
      // each failure, also because the following rounds work on the same file.
      EXPECT_EQ(dir.get("B/HERE.KVP"), "keep") << op.what << " with " << error << " changed the file";
    }
  }
}

TEST_F(FolderDiskTest, FailureHitsTheNthStepOnlyUnlessPersistent) {
  // The three writes below are steps 1, 2 and 3; the one in the middle fails and the third goes
  // through again without any clearing.
  disk.failAt(DiskOp::Write, 2, err::diskFull);
  EXPECT_EQ(disk.writeFile("ONE.TXT", "1"), 0);
  EXPECT_EQ(disk.writeFile("TWO.TXT", "2"), err::diskFull);
  EXPECT_EQ(disk.writeFile("THREE.TXT", "3"), 0);
  EXPECT_FALSE(dir.has("TWO.TXT"));
  disk.clearFaults();
  disk.failAt(DiskOp::Exists, 1, err::diskNotReady, /*persistent=*/true);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(disk.exists("ONE.TXT"), err::diskNotReady);
  disk.clearFaults();
  EXPECT_EQ(disk.exists("ONE.TXT"), 0);
}

TEST_F(FolderDiskTest, FailedWriteLeavesTheOldFile) {
  dir.put("PLAN.KVP", "old contents");
  // A real host failure while the new contents are written: the process's file-size limit
  // stops the write of the temporary file (EFBIG), as a disk that fills up does. The write
  // fails with 61, the old file is untouched and no temporary file stays behind.
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  // By default SIGXFSZ ends the process when a write passes the limit. When it is ignored, the
  // write returns EFBIG instead and the disk gets to handle it.
  auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
  // Copies the old limits so that the hard limit stays as it was; an ordinary process could not
  // raise a lowered hard limit again.
  struct rlimit small = old;
  // Two bytes are far fewer than the 12 of "new contents", so the write cannot complete.
  small.rlim_cur = 2;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // The result is only stored here and checked after the limit and the signal handler are
  // restored. The limit applies to the whole process, so a failed check could otherwise be unable
  // to write its own report to a file.
  const int e = disk.writeFile("PLAN.KVP", "new contents");
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldSignal);
  EXPECT_EQ(e, err::diskFull);
  EXPECT_EQ(dir.get("PLAN.KVP"), "old contents");
  EXPECT_EQ(dir.names(), std::vector<std::string>{"PLAN.KVP"});
  EXPECT_EQ(disk.writeFile("PLAN.KVP", "new"), 0);
  EXPECT_EQ(dir.get("PLAN.KVP"), "new");
}

// A real partial write: the process's file-size limit lets the first bytes of an append reach
// the file and fails the rest (EFBIG), as a disk that fills up in the middle of a line does.
TEST_F(FolderDiskTest, AFailedAppendTakesBackTheBytesItManagedToWrite) {
  dir.put("B/OUT.TXT", "line 1\r\n");
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  // The file already holds 8 bytes, so a limit of 12 lets just 4 more in, the word "line", before
  // the append fails.
  small.rlim_cur = 12;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const int e = disk.appendFile("B:OUT.TXT", "line 2 is longer\r\n");
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldSignal);
  EXPECT_NE(e, 0);
  EXPECT_EQ(dir.get("B/OUT.TXT"), "line 1\r\n") << "no half line is left behind";
  EXPECT_EQ(disk.appendFile("B:OUT.TXT", "line 2\r\n"), 0);
  EXPECT_EQ(dir.get("B/OUT.TXT"), "line 1\r\nline 2\r\n");
}

TEST_F(FolderDiskTest, AFolderIsNotAFile) {
  std::filesystem::create_directory(dir.path() / "DIR.KVP");
  std::string bytes;
  EXPECT_EQ(disk.readFile("DIR.KVP", bytes), err::fileNotFound);
  EXPECT_EQ(disk.exists("DIR.KVP"), err::fileNotFound);
  EXPECT_EQ(disk.remove("DIR.KVP"), err::fileNotFound);
  // Writing onto the folder's name is a disk error (the user sees 46, or 35 in the scheduler),
  // never the write-protected disk (70, text 38), whichever way the file is written.
  EXPECT_EQ(disk.writeFile("DIR.KVP", "x"), err::deviceIO);
  EXPECT_EQ(disk.appendFile("DIR.KVP", "x"), err::deviceIO);
  // The first target is a good name and the second is the folder, so the failure comes with one
  // file of the pair already under way.
  EXPECT_EQ(disk.replaceFiles({{"DIR.KVT", "t"}, {"DIR.KVP", "d"}}), err::deviceIO);
  EXPECT_FALSE(dir.has("DIR.KVT")) << "nothing of the failed pair is left";
  // EISDIR is what the host reports for writing onto a folder; it must stay apart from the
  // read-only error in the next line.
  EXPECT_EQ(diskErrorOf(EISDIR), err::deviceIO);
  EXPECT_EQ(diskErrorOf(EROFS), err::permissionDenied);
}

// A named pipe or a device under a file's name is not a file of the package: reading it is
// refused at once (open() does not wait for a writer), and nothing is written into or over it.
TEST_F(FolderDiskTest, APipeOrADeviceIsNotAFile) {
  std::filesystem::create_directories(dir.path() / "B");
  ASSERT_EQ(::mkfifo((dir.path() / "B" / "PIPE.KVT").c_str(), 0600), 0);
  std::string bytes = "left over";
  EXPECT_EQ(disk.readFile("B:PIPE.KVT", bytes), err::fileNotFound);
  EXPECT_EQ(bytes, "");
  EXPECT_EQ(disk.exists("B:PIPE.KVT"), err::fileNotFound);
  EXPECT_EQ(disk.appendFile("B:PIPE.KVT", "x"), err::deviceIO);
  EXPECT_EQ(disk.writeFile("B:PIPE.KVT", "x"), err::deviceIO);
  EXPECT_EQ(disk.replaceFiles({{"B:PIPE.KVP", "d"}, {"B:PIPE.KVT", "t"}}), err::deviceIO);
  EXPECT_FALSE(dir.has("B/PIPE.KVP")) << "nothing of the failed pair is left";
  struct stat st{};
  ASSERT_EQ(::lstat((dir.path() / "B" / "PIPE.KVT").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the pipe is still there";
  std::error_code ec;
  std::filesystem::create_symlink("/dev/zero", dir.path() / "B" / "ZERO.KVT", ec);
  if (!ec) {
    EXPECT_EQ(disk.readFile("B:ZERO.KVT", bytes), err::fileNotFound) << "a device, not endless zeros";
    EXPECT_EQ(disk.writeFile("B:ZERO.KVT", "x"), err::deviceIO);
  }
}

// replaceFiles writes one temporary file per target (Write steps 1..n), then moves each into
// place (Rename steps 1..n). A failure at any of these steps must leave every target as it was.
TEST_F(FolderDiskTest, ReplaceFilesFailureAtEachStepLeavesAllTargetsAsTheyWere) {
  const std::vector<std::pair<std::string, std::string>> files = {
      {"B:DECK.KVP", "new definition"}, {"B:DECK.KVT", "new tasks"}, {"B:NOTES.TXT", "new"}};
  struct Step {
    DiskOp op;
    int nth;
  };
  const Step steps[] = {{DiskOp::Write, 1}, {DiskOp::Write, 2}, {DiskOp::Write, 3},
                        {DiskOp::Rename, 1}, {DiskOp::Rename, 2}, {DiskOp::Rename, 3}};
  for (const Step& s : steps) {
    TempDir fresh;
    FolderDisk d(fresh.path());
    fresh.put("B/DECK.KVP", "old definition");
    fresh.put("B/deck.kvt", "old tasks");  // an old file in lower case: replaced in place
    // B:NOTES.TXT does not exist yet and must not appear after a failure.
    d.failAt(s.op, s.nth, err::diskFull);
    const char* what = s.op == DiskOp::Write ? "write" : "move";
    EXPECT_EQ(d.replaceFiles(files), err::diskFull) << what << " step " << s.nth;
    EXPECT_EQ(fresh.get("B/DECK.KVP"), "old definition") << what << " step " << s.nth;
    EXPECT_EQ(fresh.get("B/deck.kvt"), "old tasks") << what << " step " << s.nth;
    EXPECT_FALSE(fresh.has("B/NOTES.TXT")) << what << " step " << s.nth;
    EXPECT_EQ(fresh.names("B").size(), 2u) << what << " step " << s.nth << ": temporary files left behind";
  }
}

TEST_F(FolderDiskTest, ReplaceFilesReplacesAll) {
  dir.put("B/DECK.KVP", "old definition");
  dir.put("B/deck.kvt", "old tasks");
  EXPECT_EQ(disk.replaceFiles({{"B:DECK.KVP", "new definition"}, {"B:DECK.KVT", "new tasks"}}), 0);
  EXPECT_EQ(dir.get("B/DECK.KVP"), "new definition");
  EXPECT_EQ(dir.get("B/deck.kvt"), "new tasks");
  EXPECT_EQ(dir.names("B").size(), 2u);
  EXPECT_EQ(disk.count(DiskOp::Write), 2);
  EXPECT_EQ(disk.count(DiskOp::Rename), 2);
}


// A file saved over keeps its own mode whatever the umask of the copy that saves it (a group's
// shared folder stays open to the group); a new file gets the umask's, as any new file does.
TEST_F(FolderDiskTest, AFileSavedOverKeepsItsModeWhateverTheUmask) {
  dir.put("B/DECK.KVP", "old definition");
  dir.put("B/DECK.KVT", "old tasks");
  const std::filesystem::path b = dir.path() / "B";
  ::chmod((b / "DECK.KVP").c_str(), 0664);
  ::chmod((b / "DECK.KVT").c_str(), 0640);
  const ::mode_t before = ::umask(077);
  const int replaced = disk.replaceFiles({{"B:DECK.KVP", "new definition"}, {"B:DECK.KVT", "new tasks"},
                                          {"B:DECK.KVB", "new baselines"}});
  const int renamed = disk.renameFiles({{"B:DECK.KVP", "B:SHIP.KVP"}});
  ::umask(before);
  ASSERT_EQ(replaced, 0);
  ASSERT_EQ(renamed, 0);
  auto modeOf = [&](const char* name) {
    struct stat st{};
    EXPECT_EQ(::stat((b / name).c_str(), &st), 0) << name;
    return st.st_mode & 07777;
  };
  EXPECT_EQ(modeOf("SHIP.KVP"), 0664u);
  EXPECT_EQ(modeOf("DECK.KVT"), 0640u);
  EXPECT_EQ(modeOf("DECK.KVB"), 0600u) << "a new file takes the umask";
}

// A save cut off past its commit point, whose move into place the disk then refuses at the
// recovery (here a folder holds the name, as a file system gone read-only after a crash
// refuses every move): the recovery does not say the save was finished, and the journal stays,
// so that a later start finishes it once the move can be made.
TEST_F(FolderDiskTest, ARecoveryWhoseMoveIsRefusedKeepsTheSaveAsFoundUntilItCanFinish) {
  dir.put("B/~KV6TMP0.$$$", "new tasks");
  dir.put("B/~KV6TMP1.$$$", "new definition");
  dir.put("B/~KV6JRNL.$$$",
          "KV6 UNIT 1\nW\t0\tB/DECK.KVT\tB/~KV6TMP0.$$$\t-\n"
          "W\t0\tB/DECK.KVP\tB/~KV6TMP1.$$$\t-\nEND\n");
  std::filesystem::create_directories(dir.path() / "B" / "DECK.KVT" / "inside");

  const RecoveryReport refused = disk.recoverUnfinished();
  EXPECT_EQ(refused.outcome, RecoveryReport::Outcome::kept);
  EXPECT_NE(std::find(refused.files.begin(), refused.files.end(), "B:~KV6JRNL.$$$"),
            refused.files.end());
  EXPECT_EQ(dir.get("B/~KV6TMP0.$$$"), "new tasks");

  std::filesystem::remove_all(dir.path() / "B" / "DECK.KVT");
  const RecoveryReport finished = disk.recoverUnfinished();
  EXPECT_EQ(finished.outcome, RecoveryReport::Outcome::completed);
  EXPECT_EQ(dir.get("B/DECK.KVT"), "new tasks");
  EXPECT_EQ(dir.get("B/DECK.KVP"), "new definition");
  EXPECT_EQ(dir.names("B").size(), 2u);
}

}  // namespace
}  // namespace kv6
