#pragma once
// The command line: the help panel, the symbol legend, the Command form (with Resource and
// Scale on the LEVEL screen), and the dispatch of a command text with its checks, the display
// switches and the navigation keys.
#include <span>
#include <string>
#include <string_view>

#include "common/forms.h"
#include "scheduler/scheduler_state.h"

namespace kv6::sched {

// The help panel at rows 18-23 (unless `fullScreen`) and, on GRAPH, the symbol legend.
void drawHelpPanel(Scheduler& s);

// Shows the panel and runs the command form until a command was taken, ESC or Ctrl+Enter.
LineEnd commandLine(Scheduler& s);

// Carries out the parse, checks and settings of one command text. `levelFields` are the
// Resource and Scale texts of the LEVEL form (nullptr elsewhere and for a pending command).
// Returns true when a message was shown (the command was refused).
struct LevelFields {
  std::string resource;
  std::string scale;
};
bool dispatchCommand(Scheduler& s, std::string_view text, const LevelFields* levelFields);

// Every scheduler form: the function keys of `keyMask`, the leave keys F7, F8 and F10.
void attachLeaveKeys(Scheduler& s, Form& form);
// True when the form was ended by a leave key whose leaving was called off (answer N): the
// caller goes back to the form.
bool leaveCalledOff(const Form& form);

// Opens a command's own form: the mode word at row 1, column 2 in `modeColour`, rows 18-24
// cleared, the form loaded with the leave keys. The caller then presets its fields and draws
// its own texts before showCommandForm.
void openCommandForm(Scheduler& s, Form& form, std::string_view modeWord, Colour modeColour,
                     std::span<const FormSpec> lines);
void openCommandForm(Scheduler& s, Form& form, std::string_view modeWord, std::span<const FormSpec> lines);
// Draws the form in role 2 with the focus on field `focus`.
void showCommandForm(Scheduler& s, Form& form, int focus);
// Runs the form until it is left with every field valid (true) or with ESC (false). A field
// refused by its check, and a leave key whose leaving was called off, go back into the form.
bool editUntilAccepted(Form& form);

}  // namespace kv6::sched
