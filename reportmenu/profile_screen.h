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
// `edited`, when given, tells its claim's message over the drawn screen.
bool editOutputProfile(ReportMenuState& state, std::string_view shownName, OutputProfile& profile,
                       const EditedFile* edited = nullptr);

// The first value of `profile` that the profile form would refuse (message 0: none).
RefusedValue refusedProfileValue(Runtime& rt, const OutputProfile& profile);

// Reads the profile at `path` under the error trap. Anything but FileRead::read leaves
// `profile` as it is; a file of another kind sounds the bell (when `beepOn` is 1) and counts as
// absent.
FileRead loadOutputProfile(ReportMenuState& state, std::string_view path, OutputProfile& profile);

}  // namespace kv6
