// kv6c --init [FOLDER]: sets a folder up with the files that ship with the package (the
// configuration, the message file, the demo script and the sample calendar, resources, project,
// output profiles and report definition), copied from the shared data folder. A file already in
// the folder is never replaced, so running it again only fills in what is missing.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commands.h"
#include "cli/output.h"
#include "common/messages.h"
#include "platform/folderdisk.h"
#include "platform/shared_data.h"

namespace kv6::cli {

const Command kInitCommand{
    "--init",
    "--init [FOLDER]",
    "sets a folder up with the shipped files, replacing none",
    "Sets FOLDER (default: the current folder; made when it is not there) up for the\n"
    "package: copies the configuration CONFIG.KV6, the message file MESSAGES.KV6, the\n"
    "demonstration script and the sample calendar, resources, project, output\n"
    "profiles and report definition from the shipped files (share/kv6 beside the\n"
    "program's bin folder). A file that is already there is kept, never replaced;\n"
    "each file is listed as copied or kept, so running it again only fills in what\n"
    "is missing.\n"
    "\n"
    "Options:\n"
    "  -h, --help  show this help and exit\n"
    "\n"
    "Examples:\n"
    "  mkdir ~/plans && cd ~/plans && kv6c --init && kv6c\n"
    "  kv6c --init ~/plans\n"
    "\n"
    "Exit status:\n"
    "  0    the folder is set up\n"
    "  1    the shipped files cannot be found or read\n"
    "  2    usage error\n"
    "  4    the folder or a file in it could not be written\n"
    "\n"
    "More in the manual page kv6c-init(1).\n",
    runInitCommand,
    false,
};

namespace {

// The kinds of file the package ships, by extension, with what the listing calls them.
struct ShippedKind {
  std::string_view ext;
  std::string_view what;
};
constexpr std::array<ShippedKind, 8> kShippedKinds{{
    {"KV6", "configuration and messages"},
    {"FIL", "demonstration script"},
    {"KVC", "calendar"},
    {"KVR", "resource list"},
    {"KVP", "project definition"},
    {"KVT", "project tasks"},
    {"KVO", "output profile"},
    {"KVS", "report definition"},
}};

struct ShippedFile {
  std::string path;  // "CONFIG.KV6", "B:HOUSE.KVP"
  std::string_view what;
};

// Every shipped file, drive A (the folder itself) first, then the drive folders B..Z.
int listShipped(Disk& shipped, std::vector<ShippedFile>& files) {
  for (char drive = '@'; drive <= 'Z'; ++drive) {
    const char d = drive == '@' ? 0 : drive;
    if (d == 'A') continue;  // drive A is the folder itself, listed as drive 0
    for (const ShippedKind& kind : kShippedKinds) {
      std::vector<std::string> names;
      if (int e = shipped.list(d, kind.ext, names)) return e;
      std::sort(names.begin(), names.end());
      for (const std::string& n : names)
        files.push_back({d ? std::string(1, d) + ":" + n : n, kind.what});
    }
  }
  return 0;
}

}  // namespace

int runInitCommand(const Invocation& inv) {
  if (inv.args.size() > 1) return usageError(inv, "--init takes one folder at most");
  if (!inv.args.empty() && !inv.args[0].empty() && inv.args[0][0] == '-')
    return usageError(inv, "unknown option '" + inv.args[0] + "' for --init");
  const std::string folder = inv.args.empty() ? "." : inv.args[0];

  const std::optional<std::string> from = sharedDataFolder();
  if (!from) {
    complain(inv, "cannot find the shipped files (share/kv6 beside the program's bin folder)");
    return status::fileMissing;
  }
  std::string why;
  if (!makeHostFolder(folder, why)) {
    complain(inv, "cannot make the folder " + folder + ": " + why);
    return status::outputFailed;
  }

  FolderDisk shipped(*from);
  FolderDisk target(folder);
  std::vector<ShippedFile> files;
  if (listShipped(shipped, files) != 0 || files.empty()) {
    complain(inv, "cannot read the shipped files in " + *from);
    return status::fileMissing;
  }

  // The listing goes out as every command's standard output does (writeResult): a reader that
  // closes it early gives 141, a failure to write it one line on stderr and 4. What was copied
  // before a failure is listed before the line that says what failed.
  std::string listing;
  auto listed = [&](const char* word, const std::string& path, std::string_view what) {
    std::string name = path;
    name.resize(std::max<std::size_t>(name.size(), 14), ' ');
    listing += "  " + std::string(word) + name + " " + std::string(what) + "\n";
  };
  auto failed = [&](const std::string& why, int st) {
    const int written = writeResult(inv, "-", listing);
    complain(inv, why);
    return written == status::ok ? st : written;
  };
  int copied = 0;
  int kept = 0;
  for (const ShippedFile& f : files) {
    if (target.exists(f.path) == 0) {
      listed("kept    ", f.path, "(already there)");
      ++kept;
      continue;
    }
    std::string bytes;
    if (int e = shipped.readFile(f.path, bytes); e != 0)
      return failed("cannot read " + f.path + " in " + *from + " (" + diskErrorText(e) + ")",
                    status::fileMissing);
    if (int e = target.writeFile(f.path, bytes); e != 0)
      return failed("cannot write " + f.path + " in " + folder + " (" + diskErrorText(e) + ")",
                    status::outputFailed);
    listed("copied  ", f.path, f.what);
    ++copied;
  }
  listing += inv.program + ": " + std::to_string(copied) + " file(s) copied, " +
             std::to_string(kept) + " kept, into " + folder + " (from " + *from + ").\n" +
             "Start the package there with '" + inv.program +
             "'; drive B: is the folder B inside it.\n";
  return writeResult(inv, "-", listing);
}

}  // namespace kv6::cli
