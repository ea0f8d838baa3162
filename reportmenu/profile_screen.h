#pragma once
// Output profile maintenance (report menu option 1): choose or name a profile on the profile
// drive, edit it on the profile form, save it when anything was changed.
#include "common/edited_file.h"
#include "common/output_profile.h"
#include "reportmenu/report_menu_state.h"

namespace kv6 {

// Runs the whole option: the chooser, then the profile form. Returns to the report menu.
void maintainOutputProfiles(ReportMenuState& state);

// The profile form for `profile` at `shownName`; returns true when it ended with RETURN after
// a change (then `profile` holds the form's values), false for ESC or no change.
// `edited`, when given, tells its claim's message over the drawn screen; `notice` (62 or 72,
// when not 0) names the file `path` over it first, before a save can write the form over it.
bool editOutputProfile(ReportMenuState& state, std::string_view shownName, OutputProfile& profile,
                       const EditedFile* edited = nullptr, int notice = 0,
                       std::string_view path = {});

// The first value of `profile` that the profile form would refuse (message 0: none).
RefusedValue refusedProfileValue(Runtime& rt, const OutputProfile& profile);

// Reads the profile at `path` under the error trap. Anything but FileRead::read and
// FileRead::readInPart leaves `profile` as it is; a file of another kind sounds the bell (when
// `beepOn` is 1). `fileNotice` (when given) gets the message that names a file of another kind
// (62) or one read only in part (72), for the caller to show over its screen; else 0.
FileRead loadOutputProfile(ReportMenuState& state, std::string_view path, OutputProfile& profile);

// The message that names a file read as `read` says (62, 72), or 0.
int fileReadNotice(FileRead read);

}  // namespace kv6
