/*
 * Asks the colour question in a loop: each typed line is edited and echoed in place, then judged
 * by a function that touches neither screen nor keyboard. A refusal redraws the question and
 * starts a new line. No key leaves the loop without an accepted answer.
 */
#include "demo/colour_question.h"

namespace kv6::demo {

namespace {

constexpr std::string_view kAnswerPieces = "YyNn";

// A line typed on the keyboard after the prompt: printable characters are echoed, BACKSPACE
// takes the last one back, ESC clears the line, RETURN ends it. Other keys are ignored.
std::string readAnswerLine(Runtime& rt) {
  TextScreen& screen = rt.screen();
  const int row = screen.cursorRow();
  const int col = screen.cursorCol();
  std::string answer;
  for (;;) {
    screen.locate(row, col + static_cast<int>(answer.size()));
    screen.setCursorVisible(true);
    Key key = rt.machine().waitKey();
    if (key.extended()) continue;
    if (key.ch == keychar::Enter) return answer;
    if (key.ch == keychar::Esc) {
      // Blank the echo before clearing, while the answer's length is still known.
      screen.writeAt(row, col, std::string(answer.size(), ' '));
      answer.clear();
    } else if (key.ch == keychar::Backspace) {
      if (answer.empty()) continue;
      // Shortening first makes the new length the offset of the character to blank.
      answer.pop_back();
      screen.writeAt(row, col + static_cast<int>(answer.size()), " ");
    } else if (key.ch >= 32 && key.ch < 127 && answer.size() < kMaxAnswerLength) {
      screen.writeAt(row, col + static_cast<int>(answer.size()),
                     std::string(1, static_cast<char>(key.ch)));
      answer.push_back(static_cast<char>(key.ch));
    }
  }
}

}  // namespace

std::optional<std::string> colourAnswer(std::string_view answer, bool monochromeAdapter) {
  if (answer.empty()) return std::nullopt;
  // The search is for a substring, so order counts: "yN" is found, "Ny" is not. "Yy" is found too
  // but gives "N", even on a monochrome display.
  if (kAnswerPieces.find(answer) == std::string_view::npos) return std::nullopt;
  const bool yes = answer == "Y" || answer == "y";
  if (yes && monochromeAdapter) return std::nullopt;
  return std::string(yes ? "Y" : "N");
}

std::string askColourQuestion(Runtime& rt, bool monochromeAdapter, bool beepOnDemo) {
  TextScreen& screen = rt.screen();
  const int answerColumn = kQuestionColumn + static_cast<int>(kColourQuestion.size()) + 1;
  for (;;) {
    screen.writeAt(kQuestionRow, kQuestionColumn, kColourQuestion);
    // With the 49-character question, answers start at column 68; the blanks run from column 67
    // through kCols.
    screen.print(std::string(kCols - answerColumn + 2, ' '));  // an earlier answer goes
    screen.locate(kQuestionRow, answerColumn);
    std::optional<std::string> colour = colourAnswer(readAnswerLine(rt), monochromeAdapter);
    if (colour) return *colour;
    if (beepOnDemo) rt.machine().bell();
  }
}

}  // namespace kv6::demo
