#pragma once
// Report definition maintenance (report menu option 2): choose or name a definition, edit it
// on two screens, save it after the second screen.
#include "common/report_definition.h"
#include "reportmenu/report_menu_state.h"

namespace kv6 {

// Runs the whole option: chooser, screen 1, screen 2, save. ESC on either screen saves
// nothing; RETURN on screen 2 always saves, changed or not.
void maintainReportDefinitions(ReportMenuState& state);

// The first value of `definition` that one of the two definition screens would refuse
// (message 0: none).
RefusedValue refusedDefinitionValue(Runtime& rt, const ReportDefinition& definition);

// Reads the definition at `path` under the error trap into `definition`. FileRead::read when
// the file opened and its first item was "SETUP" and it read whole, FileRead::readInPart when
// it was cut short or damaged; a file of another kind sounds the bell (when `beepOn` is 1) and
// is FileRead::otherKind. Anything but read and readInPart leaves `definition` as it is.
FileRead loadReportDefinition(ReportMenuState& state, std::string_view path,
                              ReportDefinition& definition);

}  // namespace kv6
