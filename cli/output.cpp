/*
 * Delivers a command's finished bytes to standard output or to a host file, and turns the error
 * number that comes back into a message and an exit status.
 */
#include "cli/output.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/output_file.h"

namespace kv6::cli {

int writeResult(const Invocation& inv, std::string_view target, std::string_view bytes) {
  if (target == "-") {
    const int e = writeStandardOutput(bytes);
    if (e == 0) return status::ok;
    // Tested before the general case, which would complain and give outputFailed.
    if (e == EPIPE) return status::brokenPipe;
    complain(inv, std::string("standard output: ") + std::strerror(e));
    return status::outputFailed;
  }
  const std::string path(target);
  const int e = writeHostFileWhole(path, bytes);
  if (e == 0) return status::ok;
  complain(inv, path + ": " + std::strerror(e) + " (nothing was written)");
  return status::outputFailed;
}

}  // namespace kv6::cli
