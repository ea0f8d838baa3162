#pragma once
// Where the files that ship with the package (message file, configuration, samples, demo
// script) are on this machine, and making a host folder for `kv6c --init`.
#include <optional>
#include <string>

namespace kv6 {

// The shared data folder of the running program: PREFIX/share/kv6 beside PREFIX/bin, so that an
// install under any prefix finds its own files; when the program runs from its build folder,
// the data/ folder of the source tree it was built from. nullopt when neither holds a message
// file.
std::optional<std::string> sharedDataFolder();

// Makes the host folder `path` and its parents when missing. On failure returns false with the
// reason in `why`.
bool makeHostFolder(const std::string& path, std::string& why);

}  // namespace kv6
