// The terminal's controls as TERM and NO_COLOR ask for them, read from the terminfo database
// without a terminal: which terminal types the screens refuse and why, and when colours are off.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "platform/terminfo.h"

namespace kv6 {
namespace {

// Sets or removes an environment variable for the life of the scope.
class Variable {
 public:
  Variable(const char* name, const char* value) : name_(name) {
    if (const char* old = ::getenv(name)) old_ = old;
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }
  ~Variable() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

struct Loaded {
  std::optional<TerminalControls> controls;
  std::string why;
};

Loaded load(const char* term, const char* noColour) {
  Variable t("TERM", term), n("NO_COLOR", noColour);
  const int fd = ::open("/dev/null", O_WRONLY);
  Loaded out;
  out.controls = loadTerminalControls(fd, &out.why);
  if (out.controls) unloadTerminalControls();
  ::close(fd);
  return out;
}

TEST(TerminalControls, TypesTheScreensCannotUseAreRefusedWithTheReason) {
  struct Case {
    const char* term;
    const char* why;
  };
  const Case cases[] = {
      {nullptr, "TERM is not set"},
      {"", "TERM is not set"},
      {"dumb", "TERM=dumb cannot move the cursor"},
      {"no-such-terminal", "TERM=no-such-terminal is not a terminal type this system knows"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term ? c.term : "(unset)");
    const Loaded got = load(c.term, nullptr);
    EXPECT_FALSE(got.controls);
    EXPECT_EQ(got.why, c.why);
  }
  const Loaded xterm = load("xterm-256color", nullptr);
  ASSERT_TRUE(xterm.controls);
  EXPECT_EQ(xterm.why, "");
}

TEST(TerminalControls, NoColorSetToAnyTextTurnsTheColoursOff) {
  struct Case {
    const char* term;
    const char* noColour;
    int colours;
  };
  const Case cases[] = {
      {"xterm-256color", nullptr, 16}, {"xterm-256color", "", 16}, {"xterm-256color", "1", 0},
      {"xterm", nullptr, 8},           {"xterm", "yes", 0},        {"xterm-mono", nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.term) + " NO_COLOR=" + (c.noColour ? c.noColour : "(unset)"));
    const Loaded got = load(c.term, c.noColour);
    ASSERT_TRUE(got.controls) << got.why;
    EXPECT_EQ(got.controls->codes.caps.colours, c.colours);
    // Without colours no colour codes are sent.
    if (c.colours == 0) {
      EXPECT_EQ(got.controls->codes.foreground[1], "");
    }
  }
}

}  // namespace
}  // namespace kv6
