#pragma once
// The files a folder must hold before the main menu can start: the configuration and the
// message file. `kv6c --init` puts both there. A folder that lacks one is not set up, and the
// package says so instead of showing a screen that can only come back.
#include <array>
#include <string>
#include <string_view>

#include "common/config_file.h"
#include "common/messages.h"
#include "platform/disk.h"

namespace kv6 {

inline constexpr std::array<std::string_view, 2> kStartUpFiles{kConfigFileName, kMessageFile};

// True when `path` names one of the start-up files on the current drive ("CONFIG.KV6",
// "a:config.kv6"); case does not matter, as in every look-up of the package.
bool isStartUpFile(std::string_view path);

// The first start-up file the disk does not have, "" when it has both.
std::string missingStartUpFile(Disk& disk);

// The line that says how to set a folder up: "kv6c: no CONFIG.KV6 in this folder; set it up
// with 'kv6c --init'." (with a line end), for the start-up file `missing`.
std::string setUpNote(std::string_view program, std::string_view missing);

}  // namespace kv6
