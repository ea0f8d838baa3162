/*
 * Builds a disposable working folder and runs the package's programs on it without a terminal.
 * Files reach the programs through the same disk object that the programs use, so a test installs
 * or writes its files first, queues keys, calls run and then looks at the screen or reads files
 * back. Session, disk and screen belong to the harness and carry over from one run to the next.
 */
#include "tests/support/harness.h"

#include "common/output_profile.h"
#include "common/report_definition.h"

#include <fstream>
#include <random>
#include <stdexcept>

namespace kv6::test {

namespace fs = std::filesystem;

// create_directory returns false when the name is already taken, so a collision moves on to
// another random name; other failures throw at once.
TempFolder::TempFolder() {
  std::random_device rd;
  fs::path base = fs::temp_directory_path();
  for (int i = 0; i < 100; ++i) {
    fs::path p = base / ("kv6test-" + std::to_string(rd()) + std::to_string(i));
    if (fs::create_directory(p)) {
      path_ = p;
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary folder");
}

TempFolder::TempFolder(fs::path existing) : path_(std::move(existing)), owned_(false) {}

// Entries can't be removed from a folder without write permission, so the owner's rights are added
// back first. The error_code overloads keep a failed cleanup from throwing out of the destructor.
TempFolder::~TempFolder() {
  if (!owned_) return;
  std::error_code ec;
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

fs::path dataFolder() { return fs::path(KV6_SOURCE_DIR) / "data"; }

// A file that can't be opened yields no characters, hence the empty result.
std::string shippedFile(const std::string& name) {
  std::ifstream in(dataFolder() / name, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Members are built in the order the class declares them: the folder exists before the disk opens
// it, and it is removed only after the disk and devices are gone.
Harness::Harness()
    : disk(folder.path()),
      devices(disk),
      machine(display, keys, disk, clock, devices),
      ctx{session, machine, script} {}

Harness::Harness(const fs::path& existing)
    : folder(existing),
      disk(folder.path()),
      devices(disk),
      machine(display, keys, disk, clock, devices),
      ctx{session, machine, script} {}

void Harness::install(std::string_view dataFile, std::string_view asPath) {
  std::ifstream in(dataFolder() / std::string(dataFile), std::ios::binary);
  if (!in) throw std::runtime_error("no data file " + std::string(dataFile));
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  putFile(asPath.empty() ? dataFile : asPath, bytes);
}

void Harness::installSampleProject() {
  install("CONFIG.KV6");
  install("MESSAGES.KV6");
  // The drive is a subfolder in the source tree but a prefix on the disk: B/HOUSE.KVP is installed
  // as B:HOUSE.KVP.
  for (const char* f : {"CALENDAR.KVC", "RESOURCE.KVR", "HOUSE.KVP", "HOUSE.KVT"})
    install(std::string("B/") + f, std::string("B:") + f);
}

void Harness::putFile(std::string_view path, std::string_view bytes) {
  if (disk.writeFile(path, bytes) != 0) throw std::runtime_error("cannot write " + std::string(path));
}

void Harness::putReportToFile(std::string_view device) {
  OutputProfile profile;
  profile.deviceName = std::string(device);
  if (writeOutputProfile(disk, "B:TOFILE.KVO", profile, "2.0", "TEST") != 0)
    throw std::runtime_error("cannot write B:TOFILE.KVO");
  ReportDefinition d;
  d.title = "House report";
  d.outputProfileName = "TOFILE";
  for (int i : {1, 3, 5}) d.columnItems[static_cast<std::size_t>(i)] = "X";
  if (writeReportDefinition(disk, "B:QUICK.KVS", d, "2.0", "TEST") != 0)
    throw std::runtime_error("cannot write B:QUICK.KVS");
}

// The read's status is dropped; use hasFile to tell a missing file from an empty one.
std::string Harness::readFile(std::string_view path) {
  std::string bytes;
  disk.readFile(path, bytes);
  return bytes;
}

bool Harness::hasFile(std::string_view path) { return disk.exists(path) == 0; }

bool Harness::run(std::string_view program) { return run(program, packagePrograms()); }

// Running out of keys is the one exception treated as a normal stop; others reach the test.
bool Harness::run(std::string_view program, const ProgramRegistry& registry) {
  try {
    runPrograms(registry, program, ctx, &running);
    return true;
  } catch (const NoMoreKeys&) {
    return false;
  }
}

namespace {
class StandIn : public Program {
 public:
  StandIn(Context& ctx, std::string name, std::vector<std::string>& reached)
      : Program(ctx), name_(std::move(name)), reached_(reached) {}
  void run() override {
    reached_.push_back(name_);
    quitToSystem();
  }

 private:
  std::string name_;
  std::vector<std::string>& reached_;
};
}  // namespace

StandInRegistry::StandInRegistry(std::initializer_list<std::string_view> standIns) {
  for (const char* name : {"KV6C", "KV6S", "KV6R", "KV6P", "KV6E", "KV6D"}) {
    bool replaced = false;
    for (auto s : standIns) replaced = replaced || programName(s) == name;
    if (replaced) {
      std::string n = name;
      // The factory keeps a pointer to this object, so the registry must stay in place and outlive
      // the runs that use it.
      registry_.add(n, [this, n](Context& c) { return std::make_unique<StandIn>(c, n, reached); });
    } else {
      registry_.add(name, [name](Context& c) { return packagePrograms().make(name, c); });
    }
  }
}

// Rows count from 1, so row 1 is index 0.
std::string Harness::shownRow(int r) const {
  std::string out;
  for (const Cell& c : display.shown()[r - 1]) out.push_back(static_cast<char>(c.ch));
  return out;
}

}  // namespace kv6::test
