// kv6c --init [FOLDER]: sets a folder up with the files that ship with the package (the
// configuration, the message file, the demo script and the sample calendar, resources, project,
// output profiles and report definition), copied from the shared data folder. A file already in
// the folder is never replaced, so running it again only fills in what is missing.
#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commands.h"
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

  int copied = 0;
  int kept = 0;
  for (const ShippedFile& f : files) {
    if (target.exists(f.path) == 0) {
      std::printf("  kept    %-14s (already there)\n", f.path.c_str());
      ++kept;
      continue;
    }
    std::string bytes;
    if (shipped.readFile(f.path, bytes) != 0) {
      complain(inv, "cannot read " + f.path + " in " + *from);
      return status::fileMissing;
    }
    if (target.writeFile(f.path, bytes) != 0) {
      complain(inv, "cannot write " + f.path + " in " + folder);
      return status::outputFailed;
    }
    std::printf("  copied  %-14s %.*s\n", f.path.c_str(), static_cast<int>(f.what.size()),
                f.what.data());
    ++copied;
  }
  std::printf("%s: %d file(s) copied, %d kept, into %s (from %s).\n"
              "Start the package there with '%s'; drive B: is the folder B inside it.\n",
              inv.program.c_str(), copied, kept, folder.c_str(), from->c_str(),
              inv.program.c_str());
  return std::fflush(stdout) == 0 ? status::ok : status::outputFailed;
}

}  // namespace kv6::cli
