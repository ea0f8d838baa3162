/*
 * Draws the bars that frame a scheduler screen and reports, a frame at a time, what earlier steps
 * left to be said. The page is flipped and cleared first, so a screen's own content has to be
 * drawn after the frame. Notices wait in the shared scheduler state as flags or lines, and drawing
 * one uses it up. The frame also leaves behind the key mask and the available count that other
 * code reads.
 */
#include "scheduler/status_frame.h"

#include <utility>

#include "common/edited_file.h"
#include "common/frame.h"
#include "common/messages.h"
#include "common/numbers.h"

namespace kv6::sched {

namespace {

// Full screen changes the word only in mode H; an unlisted mode gives an empty word and its place
// on the bar stays blank.
std::string_view modeWord(const Scheduler& s) {
  switch (s.commandMode) {
    case 'L': return " LOAD ";
    case 'H': return s.fullScreen ? " FULL " : " MENU ";
    case 'A': return " ADD  ";
    case 'C': return " CHG  ";
    case 'D': return " DEL  ";
    default: return "";
  }
}

std::string_view screenWord(char displayKind) {
  switch (displayKind) {
    case 'T': return " TASKS ";
    case 'G': return " GRAPH ";
    case 'L': return " LEVEL ";
    default: return "";
  }
}

std::string_view keyMaskFor(char displayKind) {
  switch (displayKind) {
    case 'T': return "1111001101";
    case 'G':
    case 'L': return "1111111101";
    default: return "0000000001";
  }
}

}  // namespace

AvailableText availableText(int available, bool useColour) {
  AvailableText a;
  a.text = " Avail:" + numberWithBlank(available < 0 ? 0 : available) + " ";
  // The colour goes by the true count: 5 or fewer, negatives included, draws attention, 6 to 10 is
  // the middle step, 11 and up is plain.
  if (available <= 5) {
    a.colour = attentionColour(useColour);
  } else if (available <= 10) {
    a.colour = roleColour(Role::commandLabel, useColour);
  } else {
    a.colour = roleColour(Role::project, useColour);
  }
  return a;
}

void drawStatusFrame(Scheduler& s) {
  flipPage(s.rt);
  TextScreen& screen = s.screen();
  screen.setCursorVisible(false);
  s.setRole(Role::background);
  screen.clear();
  s.rt.functionKeyFlags.fill(false);
  s.put(1, 1, std::string(80, ' '), Role::normal);
  s.put(25, 1, std::string(79, ' '), Role::normal);

  std::string_view mode = modeWord(s);
  if (!mode.empty()) s.put(1, 2, mode, Role::commandLabel);
  s.put(1, 10, screenWord(s.displayKind), Role::commandLabel);
  s.keyMask = std::string(keyMaskFor(s.displayKind));
  s.put(1, 18, " Project: " + s.projectTitle + " ", Role::project);

  int available = s.available();
  // addTask decides on its bell from this drawn count, not from the one its new task leaves.
  s.shownAvailable = available;
  AvailableText avail = availableText(available, s.useColour());
  s.put(1, 40, avail.text, avail.colour);

  s.put(25, 1, " ESC=RETURN ", Role::normal);
  s.put(25, 70, " F10=QUIT ", Role::normal);

  if (s.session.startDate == kDiagnosticStartDate) {
    s.put(1, 2, numberText(static_cast<double>(s.rt.ctx.machine.freeMemory)) + numberText(s.capacity) + " ",
          Role::commandLabel);
  }
  // Taken before the erase below, which would leave the list empty when its last line is shown.
  s.loadNoticeShown = !s.loadLines.empty();
  if (!s.loadLines.empty()) {
    // Message 48, when also due, follows on a later frame.
    showScreenLine(s.rt, s.loadLines.front());
    s.loadLines.erase(s.loadLines.begin());
  } else if (s.linkMessageDue) {
    s.linkMessageDue = false;
    showMessage(s.rt, 48);
  } else if (s.readOnlyDue) {
    // Said on the definition form already; the scheduler's first frame says it again.
    s.readOnlyDue = false;
    s.session.openProject->tell(s.rt);
  }
  if (s.notSavedDue) {
    s.notSavedDue = false;
    showBuiltInMessage(s.rt, msg::saveFailed);
  } else if (s.savedLine.number != 0) {
    showScreenLine(s.rt, std::exchange(s.savedLine, {}));
  }
}

void showStatusBox(Scheduler& s, std::string_view text) {
  // Blanks the row so that a shorter text leaves no tail of a longer one.
  s.put(12, 5, std::string(74, ' '), Role::background);
  s.put(12, 5, " " + std::string(text) + " ", s.useColour() ? Role::normal : Role::criticalMark);
}

}  // namespace kv6::sched
