#pragma once
// A headless program run for the form engine, field check and chooser tests: the harness, a
// Runtime of one program and a message file whose record n reads "MSG-0nn".
#include <gtest/gtest.h>

#include <string>

#include "common/forms.h"
#include "common/runtime.h"
#include "tests/support/harness.h"

namespace kv6::test {

// Record n: class "E", a blank, then "MSG-0nn" padded to 78 characters.
inline std::string messageFileFixture() {
  std::string bytes;
  for (int n = 1; n <= 48; ++n) {
    std::string text = "MSG-0" + std::string(n < 10 ? "0" : "") + std::to_string(n);
    text.resize(78, ' ');
    bytes += "E " + text;
  }
  return bytes;
}

// The text of message n as row 24 shows it (from column 2).
inline std::string messageShown(int n) {
  return "MSG-0" + std::string(n < 10 ? "0" : "") + std::to_string(n);
}

struct FormRig {
  explicit FormRig(ProgramId id) : rt(h.ctx, id) {
    h.putFile("MESSAGES.KV6", messageFileFixture());
    h.session.beepOn = 1;
    h.session.dataDrive = "B";
  }

  // Runs editForm; true when the input ended, false when the keys ran out while it waited.
  bool edit(Form& form) {
    try {
      form.editForm();
      return true;
    } catch (const NoMoreKeys&) {
      return false;
    }
  }

  std::string row(int r) const { return h.row(r); }
  // Columns from..from+count-1 of a row of the active page.
  std::string cells(int r, int from, int count) const { return h.row(r).substr(from - 1, count); }
  bool rowShowsMessage(int n) const { return cells(24, 2, 7) == messageShown(n); }
  bool messageLineBlank() const { return cells(24, 2, 78) == std::string(78, ' '); }
  std::size_t bells() const { return h.display.bells(); }

  Harness h;
  Runtime rt;
};

}  // namespace kv6::test
