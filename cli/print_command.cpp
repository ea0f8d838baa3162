// kv6c print PROJECT REPORT [--profile PROFILE] [--output FILE|-]
//
// The report print program runs as the report menu starts it, on a machine with no terminal:
// the screen is kept in memory only, the keyboard never has a key, the disk is the current
// folder seen read-only, and every device the job opens is captured in memory. When the job
// is complete its bytes go to --output, or else to the profile's device (the screen device is
// standard output). A hand-over to the error screen or a notice becomes a message on stderr
// and an exit status.
#include "cli/print_command.h"

#include <array>
#include <filesystem>
#include <memory>
#include <optional>

#include "cli/commands.h"
#include "cli/project_load.h"
#include "cli/output.h"
#include "common/config_file.h"
#include "common/datafile.h"
#include "common/file_chooser.h"
#include "common/field_check.h"
#include "common/messages.h"
#include "common/task_file.h"
#include "common/program.h"
#include "menu/configuration_screen.h"
#include "platform/folderdisk.h"
#include "platform/read_only_disk.h"
#include "platform/spool_devices.h"
#include "print/print_job.h"
#include "reportmenu/definition_screens.h"
#include "reportmenu/profile_screen.h"

namespace kv6::cli {

const Command kPrintCommand{
    "print",
    "print PROJECT REPORT [--profile PROFILE] [--output FILE|-]",
    "prints a stored report definition for a project",
    "Prints the report definition REPORT for the project PROJECT as the report menu\n"
    "prints it, without a terminal, on the files of the current folder. Names are the\n"
    "package's (B:HOUSE, B:OVERVIEW); without a drive the data drive of CONFIG.KV6 is\n"
    "meant, and the extension may be left out. No data file is written.\n"
    "\n"
    "Options:\n"
    "  --profile PROFILE   the output profile (.KVO) instead of the definition's own\n"
    "  -o, --output FILE|- the report into FILE (replaced whole once complete) or to\n"
    "                      standard output, instead of the profile's device\n"
    "  --status-date DATE  today for the report: YYYY-MM-DD (at 08:00) or\n"
    "                      YYYY-MM-DDTHH:MM\n"
    "  -h, --help          show this help and exit\n"
    "\n"
    "Examples (in a folder set up with 'kv6c --init'):\n"
    "  kv6c print B:HOUSE B:OVERVIEW --output -\n"
    "  kv6c print HOUSE OVERVIEW --profile PRINTER --output house.prn\n"
    "\n"
    "Exit status:\n"
    "  0    printed\n"
    "  1    a file missing or unreadable (no CONFIG.KV6: run 'kv6c --init')\n"
    "  2    usage error, or a name that is not a file name of the package\n"
    "  3    bad data in a file (of another kind, a value the report menu refuses)\n"
    "  4    the output could not be written\n"
    "  141  standard output was closed by its reader (a broken pipe)\n"
    "\n"
    "More in the manual page kv6c-print(1).\n",
    runPrintCommand,
    true,
};

namespace {

// Every device the job opens, kept in memory.
class CaptureDevices : public Devices {
 public:
  int open(std::string_view name, bool append, std::unique_ptr<OutputChannel>& out) override {
    device = std::string(name);
    if (!append) bytes.clear();
    out = std::make_unique<Channel>(bytes);
    return err::ok;
  }
  std::string device;
  std::string bytes;

 private:
  class Channel : public OutputChannel {
   public:
    explicit Channel(std::string& bytes) : bytes_(bytes) {}
    int write(std::string_view bytes) override {
      bytes_.append(bytes);
      return err::ok;
    }
    int close() override { return err::ok; }

   private:
    std::string& bytes_;
  };
};

// The screen of a run that nobody watches: nothing is shown (the print program presents the
// screen at every poll for ESC, between the lines of the report); the bells are counted.
class UnwatchedDisplay : public Display {
 public:
  void present(const TextScreen&) override {}
  void bell() override { ++bells_; }
  bool monochrome() const override { return false; }
  std::size_t bells() const { return bells_; }

 private:
  std::size_t bells_ = 0;
};


// What a file of each kind begins with, for the message about a file of another kind.
struct KindOfFile {
  std::string_view extension;
  std::string_view what;
  std::string_view typeWord;
};
constexpr std::array<KindOfFile, 6> kKinds{{
    {"KV6", "a configuration file", typeword::config},
    {"KVC", "a calendar", typeword::calendar},
    {"KVR", "a resource list", typeword::resource},
    {"KVP", "a project definition", typeword::project},
    {"KVO", "an output profile", typeword::profile},
    {"KVS", "a report definition", typeword::setup},
}};

std::string wrongKindMessage(const std::string& file) {
  const auto name = parseFileName(file);
  for (const KindOfFile& kind : kKinds) {
    if (name && name->ext == kind.extension)
      return file + ": not " + std::string(kind.what) + " (its first item is not \"" +
             std::string(kind.typeWord) + "\")";
  }
  return file + ": not a file of the package (its first item is not its type word)";
}

std::string refusalMessage(Runtime& check, const std::string& file, const RefusedValue& v) {
  std::string text = messageText(check, v.message, v.typeCode);
  text.erase(text.find_last_not_of(' ') + 1);
  if (text.empty()) text = "message " + std::to_string(v.message);
  return file + ": " + (v.label.empty() ? "a value" : v.label) + " \"" + v.value + "\": " + text;
}

// What went wrong in the job's settings, "" when nothing: a definition or profile value the
// report menu's forms would refuse, or a device the package cannot print on.
std::string badSettings(Context& ctx, const print::JobSettings& job) {
  Runtime check(ctx, ProgramId::KV6R);
  const RefusedValue definition = refusedDefinitionValue(check, job.definition);
  if (definition.message != 0) return refusalMessage(check, job.definitionFile, definition);
  if (!isKnownDevice(job.profile.deviceName))
    return job.profileFile + ": Device Name \"" + job.profile.deviceName +
           "\": not a device (SCRN:, LPT1:, PRN, COM1: ...) nor a file name with a \".\"";
  const RefusedValue profile = refusedProfileValue(check, job.profile);
  if (profile.message != 0) return refusalMessage(check, job.profileFile, profile);
  return "";
}

// The error numbers of the session's log, for a run that failed too often.
std::string loggedErrors(const SessionState& s) {
  std::string list;
  for (int k = 1; k <= kErrorLogSize; ++k) {
    if (s.errorNumbers[k] == 0) continue;
    if (!list.empty()) list += ", ";
    list += std::to_string(s.errorNumbers[k]);
  }
  return list;
}

// The session as the main menu leaves it at a cold start: CONFIG.KV6 read, the start-up
// settings made, the calendar marked for rebuilding. Returns a failure, or status ok.
PrintOutcome loadConfiguration(Context& ctx, UnwatchedDisplay& display, bool& readInPart) {
  Runtime rt(ctx, ProgramId::KV6C);
  SessionState& s = ctx.session;
  s.calendarStale = 1;
  // The bell is how the reader says the file is of another kind.
  s.beepOn = 1;
  const std::size_t bellsBefore = display.bells();
  try {
    readInPart = menu::loadConfiguration(rt) == msg::fileReadInPart;
    menu::applyStartUpSettings(rt);
  } catch (const HandOverSignal&) {
    return {status::fileMissing, missingFileText(ctx.machine.disk, std::string(kConfigFileName))};
  }
  if (display.bells() != bellsBefore)
    return {status::badData, wrongKindMessage(std::string(kConfigFileName))};
  return {};
}

}  // namespace

PrintOutcome printHeadless(Disk& disk, Clock& clock, const PrintRequest& request) {
  UnwatchedDisplay display;
  NoKeys keys;
  CaptureDevices devices;
  Machine machine(display, keys, disk, clock, devices);
  SessionState session;
  ScriptChannel script;
  Context ctx{session, machine, script};

  bool configurationInPart = false;
  if (PrintOutcome failed = loadConfiguration(ctx, display, configurationInPart);
      failed.status != status::ok)
    return failed;

  const char drive = dataDriveLetter(session);
  std::string problem;
  print::JobList list;
  const auto project = chooserPath(request.project, kProjectKind.extension, drive, problem);
  const auto report = chooserPath(request.report, "KVS", drive, problem);
  std::optional<std::string> profile = std::string();
  if (!request.profile.empty())
    profile = chooserPath(request.profile, kDeviceKind.extension, drive, problem);
  if (!project || !report || !profile) return {status::usage, problem};
  list.projects[1] = *project;
  list.definitions[1] = *report;
  list.profile = *profile;

  print::PrintRun run(ctx);
  run.unattended = true;
  run.out.screenToDevices = true;
  std::string refused;
  run.beforeOutput = [&](print::PrintRun& r) {
    // A definition value the form would refuse would date or schedule every task wrongly, as
    // kv6c export refuses it.
    if (const std::string why = refusedDefinitionValue(disk, r.session.startDate, r.session.timeScale, r.session.criticalPath);
        !why.empty())
      refused = r.session.projectFile + ": " + why;
    if (refused.empty()) refused = badSettings(ctx, r.job);
    if (!refused.empty()) handOver("KV6R");
  };

  std::string target;
  try {
    print::runPrint(run, list);
  } catch (const HandOverSignal& signal) {
    target = signal.target;
  }
  if (target == "KV6E") {
    // A file of another kind read on the way is why a file it should have named is missing (a
    // damaged definition names no calendar): that file is the one to tell of.
    if (!run.wrongKindFiles.empty())
      return {status::badData, wrongKindMessage(run.wrongKindFiles[0])};
    if (!session.missingFile.empty())
      return {status::fileMissing, missingFileText(disk, session.missingFile)};
    return {status::fileMissing,
            "the files could not be read (error numbers " + loggedErrors(session) + ")"};
  }
  if (!refused.empty()) return {status::badData, refused};
  if (!run.notice.empty()) return {status::badData, run.notice};
  if (!run.wrongKindFiles.empty()) return {status::badData, wrongKindMessage(run.wrongKindFiles[0])};
  if (target != "KV6R" || keys.waits() != 0)
    return {status::outputFailed, "the printing stopped before the report was complete"};
  PrintOutcome printed{status::ok, "", std::move(devices.bytes), devices.device, {}};
  if (configurationInPart) printed.notices.push_back(readInPartText(kConfigFileName));
  for (const std::string& path : run.readInPartFiles) printed.notices.push_back(readInPartText(path));
  // The print program reads the task file as it stands; the scheduler's loader says what it
  // holds when it does not check out, and how many tasks the report could be made of.
  if (!run.taskFilesRead.empty()) {
    SessionState loaded = session;
    loaded.newProject = "";
    auto table = std::make_unique<TaskTable>();
    const LoadReport report = loadTasks(disk, loaded, *table);
    const std::string finding =
        taskFileFinding(disk, run.taskFilesRead.back(), report, run.tasks->count);
    if (!finding.empty()) printed.notices.push_back(finding);
  }
  return printed;
}

namespace {

std::string deviceError(int error) {
  switch (error) {
    case err::diskFull: return "the disk is full";
    case err::permissionDenied: return "write protected";
    case err::deviceIO: return "device input/output error";
    case err::badFileName: return "not a name the package can write";
    default: return "error " + std::to_string(error);
  }
}

// The job's bytes to the device its profile names: the screen is standard output, a printer
// or serial port its spool file (or KV6_PRINT_COMMAND), a file is replaced as a whole.
int deliverToDevice(const Invocation& inv, Disk& disk, ReadOnlyDisk& read, const PrintOutcome& job) {
  const DeviceKind kind = deviceKindOf(job.device);
  if (kind == DeviceKind::Screen) return writeResult(inv, "-", job.bytes);
  int e = err::ok;
  if (kind == DeviceKind::File) {
    // A profile whose device is a file the report is made from (HOUSE.KVT) would replace it.
    const std::string host = disk.hostFileName(job.device);
    if (!host.empty())
      if (int st = refuseOutputOverInput(inv, host, read, "the device " + job.device); st != status::ok)
        return st;
    e = disk.writeFile(job.device, job.bytes);
  } else {
    SpoolDevices spool(disk);
    std::unique_ptr<OutputChannel> channel;
    e = spool.open(job.device, false, channel);
    if (e == err::ok) e = channel->write(job.bytes);
    if (e == err::ok) e = channel->close();
  }
  if (e == err::ok) return status::ok;
  complain(inv, job.device + ": " + deviceError(e));
  return status::outputFailed;
}

}  // namespace

int runPrintCommand(const Invocation& inv) {
  std::vector<std::string> names;
  std::optional<std::string> profile;
  std::optional<std::string> output;
  if (auto twice = repeatedOption(inv.args, {{"--profile"}, {"--output", "-o"}}))
    return usageError(inv, "print: option " + *twice + " given twice");
  bool operandsOnly = false;  // after "--"
  for (std::size_t i = 0; i < inv.args.size(); ++i) {
    const std::string& a = inv.args[i];
    bool missing = false;
    if (operandsOnly) {
      names.push_back(a);
      continue;
    }
    if (a == "--") {
      operandsOnly = true;
      continue;
    }
    if (takeOption(inv.args, i, "--profile", profile, missing) ||
        takeOption(inv.args, i, "--output", output, missing) ||
        takeOption(inv.args, i, "-o", output, missing)) {
      if (missing) return usageError(inv, "option " + a + " needs a value");
      continue;
    }
    if (a.size() > 1 && a[0] == '-') return usageError(inv, "print: unknown option '" + a + "'");
    names.push_back(a);
  }
  if (names.size() != 2) return usageError(inv, "print needs a PROJECT and a REPORT");
  if (profile && profile->empty()) return usageError(inv, "option --profile needs a name");
  if (output && output->empty()) return usageError(inv, "option --output needs a file or -");

  FolderDisk disk(std::filesystem::current_path());
  if (int st = requireSetUpFolder(inv, disk); st != status::ok) return st;
  finishInterruptedSaves(inv, disk);
  ReadOnlyDisk readOnly(disk);
  // With a status date the heading's time of day is the same on every run, as an export's is.
  std::unique_ptr<Clock> clock = inv.makeCommandClock();
  // Every file is read while no other copy's save runs: a project's pair from one save.
  LockHandle reading = disk.holdSaves();
  const PrintOutcome job =
      printHeadless(readOnly, *clock, {names[0], names[1], profile.value_or("")});
  reading.reset();  // the output may be written to the same folder
  if (job.status == status::usage) return usageError(inv, job.message);
  if (job.status != status::ok) {
    complain(inv, job.message);
    return job.status;
  }
  for (const std::string& notice : job.notices) complain(inv, notice);
  if (output) {
    if (int st = refuseOutputOverInput(inv, *output, readOnly); st != status::ok) return st;
    return writeResult(inv, *output, job.bytes);
  }
  return deliverToDevice(inv, disk, readOnly, job);
}

}  // namespace kv6::cli
