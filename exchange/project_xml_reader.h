#pragma once
// Project XML in: a plan from another tool made into a new project of the package (definition
// and task file), and its calendar and resource list when asked. What the package cannot hold
// is reported, one line each; nothing is dropped without a line.
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/session.h"

namespace kv6::exchange {

struct ImportRequest {
  std::string projectPath;   // "B:NEWHOUSE.KVP" (see projectDefinitionPath)
  std::string calendarName;  // as the definition will name it ("CAL2"); "" = not written
  std::string resourceName;  // likewise for the resource list
};

struct ImportResult {
  int status = 0;       // 0, or 3 (the file is not a plan the package can take)
  std::string message;  // why, when status is not 0
  // One line for each thing the package could not hold as it was.
  std::vector<std::string> reports;
  // The files to write, all or none, in this order: calendar, resources, task file, definition.
  std::vector<std::pair<std::string, std::string>> files;
  bool failed() const { return status != 0; }
};

// Reads the Project XML `bytes` into files of the package. `configuration` gives the data
// drive, the release and the installation text (as loaded from CONFIG.KV6).
// The XML is parsed with pugixml: no document type declaration is accepted, so no entity is
// ever declared, fetched or expanded; a file larger than kMaxProjectXmlBytes is refused unread.
ImportResult importProjectXml(std::string_view bytes, const ImportRequest& request,
                              const SessionState& configuration);
// The same, parsing the bytes in place (they are changed): no copy of the file is made. The
// bytes are a string handed over, or any buffer the caller keeps until the result is back.
ImportResult importProjectXml(std::string&& bytes, const ImportRequest& request,
                              const SessionState& configuration);
ImportResult importProjectXmlInPlace(std::span<char> bytes, const ImportRequest& request,
                                     const SessionState& configuration);

}  // namespace kv6::exchange
