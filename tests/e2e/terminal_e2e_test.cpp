// The package and the terminal layer in a real terminal (tmux): drawing, keys, colours, a
// small window, and the terminal put back however the program ends.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <iterator>
#include <set>
#include <sstream>

#include "platform/cp437.h"
#include "platform/screen.h"
#include "platform/terminal.h"
#include "tests/e2e/tmux_session.h"

namespace kv6::e2e {
namespace {

namespace fs = std::filesystem;

// ---- The probe: this test program started again inside the tmux pane -------------------------
// With KV6_E2E_PROBE set, the program does not run tests: it takes over the terminal, draws
// every code 0-255 and a few colours, logs each key it reads to keys.log, and ends on "q"
// (normally), "c" (abort, as a crash) or by a signal; "e" writes a line to stderr.

void drawProbeScreen(TextScreen& s) {
  s.color(7, 0);
  s.clear();
  s.writeAt(1, 1, "PROBE CHARSET");
  for (int code = 0; code < 256; ++code)
    s.putCell(2 + code / 16, 1 + (code % 16) * 2, static_cast<uint8_t>(code), 0x07);
  s.putCell(19, 1, 'R', makeAttr(15, 4));  // PC red background
  s.putCell(19, 3, 'B', makeAttr(15, 1));  // PC blue background
  s.putCell(19, 5, 'Y', makeAttr(14, 0));  // yellow (bright brown) foreground
  s.color(12 + 16, 0);
  s.writeAt(20, 1, "BLINK");
  s.color(7, 0);
  s.writeAt(25, 1, "PROBE READY");
  s.locate(22, 10);
}

int runProbe() {
  auto terminal = openTerminal();
  if (!terminal) return 2;
  std::ofstream(fs::path("probe.pid")) << ::getpid() << "\n";
  std::ofstream(fs::path("probe.info")) << "monochrome " << (terminal->monochrome() ? 1 : 0) << "\n";
  std::FILE* log = std::fopen("keys.log", "w");
  TextScreen screen;
  drawProbeScreen(screen);
  for (;;) {
    terminal->present(screen);
    Key k = terminal->wait();
    std::fprintf(log, "%d %d\n", k.ch, k.scan);
    std::fflush(log);
    if (k == Key::chr('q')) break;
    if (k == Key::chr('c')) std::abort();
    if (k == Key::chr('e')) std::fprintf(stderr, "probe note written to stderr\n");
  }
  std::fclose(log);
  return 0;
}

const int kProbeRan = [] {
  if (std::getenv("KV6_E2E_PROBE") == nullptr) return 0;
  int rc = runProbe();
  std::fflush(stdout);
  std::exit(rc);
}();

// ---- Helpers for the tests --------------------------------------------------------------------

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "kv6e2e-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

std::string readText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

std::string probeCommand(const std::string& term = "tmux-256color") {
  std::string self = fs::read_symlink("/proc/self/exe").string();
  return "env KV6_E2E_PROBE=1 TERM=" + term + " " + shellQuote(self);
}

// Counts the lines of keys.log, i.e. the keys the probe has read.
std::size_t keysLogged(const fs::path& dir) { return lines(readText(dir / "keys.log")).size(); }

bool waitForKeysLogged(const fs::path& dir, std::size_t n, int timeoutMs = 5000) {
  for (int waited = 0; waited < timeoutMs; waited += 20) {
    if (keysLogged(dir) >= n) return true;
    usleep(20 * 1000);
  }
  return false;
}

#define REQUIRE_TMUX() \
  if (!tmuxAvailable()) GTEST_SKIP() << "tmux is not installed"

// ---- The package ------------------------------------------------------------------------------

TEST(Kv6cInTerminal, DrawsCleanlyAndLeavingRestoresTheTerminal) {
  REQUIRE_TMUX();
  const fs::path binary = KV6_BINARY_DIR "/kv6c";
  ASSERT_TRUE(fs::exists(binary)) << binary;
  TempFolder work;
  for (const auto& e : fs::directory_iterator(fs::path(KV6_SOURCE_DIR) / "data"))
    if (e.is_regular_file()) fs::copy_file(e.path(), work.path() / e.path().filename());

  TmuxSession tmux(work.path(), shellQuote(binary.string()));
  ASSERT_TRUE(tmux.started());
  std::string screen;
  ASSERT_TRUE(tmux.waitFor([](const std::string& s) { return s.find_first_not_of(" \n") != std::string::npos; },
                           5000, &screen))
      << "kv6c drew nothing";
  EXPECT_EQ(tmux.query("#{alternate_on}"), "1") << "the package should draw on its own screen";
  auto rows = lines(screen);
  EXPECT_LE(rows.size(), 25u) << screen;
  for (const std::string& row : rows) {
    EXPECT_EQ(row.find("\xEF\xBF\xBD"), std::string::npos) << "replacement character in: " << row;
    EXPECT_EQ(row.find('\x1b'), std::string::npos) << "escape sequence shown as text: " << row;
  }

  // Leave the package: the main menu ends with F10; the screens before it (the title screen,
  // a placeholder) go on with any key. Each step waits for the screen to change.
  for (int step = 0; step < 12 && !fs::exists(work.path() / "stty.after"); ++step) {
    std::string before = tmux.capture();
    tmux.sendKeys({before.find("MAIN MENU") != std::string::npos ? "F10" : "Enter"});
    tmux.waitFor([&](const std::string& s) {
      return s != before || fs::exists(work.path() / "stty.after");
    }, 3000);
  }
  ASSERT_TRUE(tmux.waitForExit(5000)) << "kv6c did not end:\n" << tmux.capture();
  EXPECT_EQ(tmux.exitStatus(), 0);
  EXPECT_TRUE(tmux.modesRestored()) << "terminal modes differ after kv6c";
  EXPECT_EQ(tmux.query("#{alternate_on}"), "0");
  EXPECT_EQ(tmux.query("#{cursor_flag}"), "1") << "cursor left hidden";
}

// ---- The terminal layer through the probe -----------------------------------------------------

TEST(RealTerminal, ShowsEveryCodeAsItsUnicodeCharacter) {
  REQUIRE_TMUX();
  TempFolder work;
  TmuxSession tmux(work.path(), probeCommand());
  ASSERT_TRUE(tmux.started());
  std::string screen;
  ASSERT_TRUE(tmux.waitForText("PROBE READY", 5000, &screen)) << screen;
  auto rows = lines(screen);
  ASSERT_GE(rows.size(), 17u);
  for (int r = 0; r < 16; ++r) {
    std::string want;
    for (int c = 0; c < 16; ++c) want += cp437ToUtf8(static_cast<uint8_t>(r * 16 + c)) + " ";
    while (!want.empty() && want.back() == ' ') want.pop_back();
    EXPECT_EQ(rows[1 + r], want) << "codes " << r * 16 << "-" << r * 16 + 15;
  }
  tmux.sendText("q");
  ASSERT_TRUE(tmux.waitForExit());
  EXPECT_EQ(tmux.exitStatus(), 0);
}

// The SGR parameters (colour and attribute numbers) of the escape sequences right in front of
// the first occurrence of text in a captured row. tmux sends only what differs from the cell
// before (across rows too), so a case lists the numbers that must change there.
std::set<int> sgrBefore(const std::string& row, const std::string& text) {
  std::set<int> params;
  auto at = row.find(text);
  if (at == std::string::npos) return params;
  std::size_t start = at;
  while (start > 0) {
    auto esc = row.rfind('\x1b', start - 1);
    if (esc == std::string::npos || row.find('m', esc) != start - 1) break;
    std::istringstream in(row.substr(esc + 2, start - 1 - (esc + 2)));
    for (std::string n; std::getline(in, n, ';');)
      if (!n.empty()) params.insert(std::stoi(n));
    start = esc;
  }
  return params;
}

struct ColourCase {
  const char* term;
  bool monochrome;
  // SGR numbers expected in front of the red-background, blue-background and yellow cells and
  // of the blinking light red text.
  std::set<int> red, blue, yellow, blink;
};

bool includes(const std::set<int>& have, const std::set<int>& want) {
  return std::includes(have.begin(), have.end(), want.begin(), want.end());
}

TEST(RealTerminal, ColoursInPcOrderBlinkAndMonochromeForms) {
  REQUIRE_TMUX();
  const ColourCase cases[] = {
      // 16 colours: PC red (4) is ANSI red (41), PC blue (1) ANSI blue (44), yellow bright 93.
      {"tmux-256color", false, {41}, {44}, {93}, {5, 91}},
      // 8 colours: bright foregrounds by bold.
      {"screen", false, {41}, {44}, {1, 33}, {5, 31}},
      // No colours: a light background is reverse video, bright is bold.
      {"vt100", true, {7}, {7}, {1}, {5}},
  };
  for (const ColourCase& c : cases) {
    TempFolder work;
    TmuxSession tmux(work.path(), probeCommand(c.term));
    ASSERT_TRUE(tmux.started()) << c.term;
    ASSERT_TRUE(tmux.waitForText("PROBE READY")) << c.term;
    auto rows = lines(tmux.capture(true));
    ASSERT_GE(rows.size(), 20u) << c.term;
    const std::string& colours = rows[18];
    EXPECT_TRUE(includes(sgrBefore(colours, "R"), c.red))
        << c.term << " red: " << testing::PrintToString(colours);
    EXPECT_TRUE(includes(sgrBefore(colours, "B"), c.blue))
        << c.term << " blue: " << testing::PrintToString(colours);
    EXPECT_TRUE(includes(sgrBefore(colours, "Y"), c.yellow))
        << c.term << " yellow: " << testing::PrintToString(colours);
    EXPECT_TRUE(includes(sgrBefore(rows[19], "BLINK"), c.blink))
        << c.term << " blink: " << testing::PrintToString(rows[19]);
    EXPECT_EQ(readText(work.path() / "probe.info"),
              std::string("monochrome ") + (c.monochrome ? "1" : "0") + "\n")
        << c.term;
    tmux.sendText("q");
    ASSERT_TRUE(tmux.waitForExit()) << c.term;
  }
}

struct KeyCase {
  std::vector<std::string> tmuxKeys;  // one key, as tmux names it (or literal text with "-l")
  int ch, scan;
};

TEST(RealTerminal, KeysArriveAsPcKeys) {
  REQUIRE_TMUX();
  const KeyCase cases[] = {
      {{"F1"}, 0, 59},   {{"F2"}, 0, 60},   {{"F3"}, 0, 61},    {{"F4"}, 0, 62},
      {{"F5"}, 0, 63},   {{"F6"}, 0, 64},   {{"F7"}, 0, 65},    {{"F8"}, 0, 66},
      {{"F9"}, 0, 67},   {{"F10"}, 0, 68},  {{"Home"}, 0, 71},  {{"Up"}, 0, 72},
      {{"PPage"}, 0, 73}, {{"Left"}, 0, 75}, {{"Right"}, 0, 77}, {{"End"}, 0, 79},
      {{"Down"}, 0, 80}, {{"NPage"}, 0, 81}, {{"BTab"}, 0, 15},  {{"Escape"}, 27, 0},
      {{"Enter"}, 13, 0}, {{"C-j"}, 10, 0},  {{"Tab"}, 9, 0},    {{"BSpace"}, 8, 0},
      {{"-l", "\xC3\xA9"}, 0x82, 0},          {{"-l", "\xE2\x96\x88"}, 0xDB, 0},
      {{"M-1"}, 0, 59},  {{"M-0"}, 0, 68},   {{"x"}, 'x', 0},
  };
  for (const char* term : {"tmux-256color", "screen"}) {
    TempFolder work;
    TmuxSession tmux(work.path(), probeCommand(term));
    ASSERT_TRUE(tmux.started());
    ASSERT_TRUE(tmux.waitForText("PROBE READY"));
    std::size_t n = 0;
    for (const KeyCase& c : cases) {
      if (c.tmuxKeys[0] == "-l") tmux.sendText(c.tmuxKeys[1]);
      else tmux.sendKeys(c.tmuxKeys);
      // One key at a time: the next is sent only after this one was read, so an ESC is never
      // merged with the key after it.
      ASSERT_TRUE(waitForKeysLogged(work.path(), ++n)) << term << " " << c.tmuxKeys.back();
      auto got = lines(readText(work.path() / "keys.log"));
      EXPECT_EQ(got[n - 1], std::to_string(c.ch) + " " + std::to_string(c.scan))
          << term << " key " << c.tmuxKeys.back();
    }
    tmux.sendText("q");
    ASSERT_TRUE(tmux.waitForExit()) << term;
    EXPECT_TRUE(tmux.modesRestored()) << term;
  }
}

TEST(RealTerminal, SmallWindowShowsANoticeAndTheScreenReturnsWhenLargeEnough) {
  REQUIRE_TMUX();
  TempFolder work;
  TmuxSession tmux(work.path(), probeCommand());
  ASSERT_TRUE(tmux.started());
  ASSERT_TRUE(tmux.waitForText("PROBE READY"));
  tmux.resize(60, 20);
  std::string screen;
  EXPECT_TRUE(tmux.waitForText("at least 80 x 25", 5000, &screen)) << screen;
  EXPECT_EQ(screen.find("PROBE"), std::string::npos) << "a garbled screen instead of the notice";
  tmux.sendText("z");  // typed blind while the notice shows: dropped
  tmux.resize(100, 30);
  EXPECT_TRUE(tmux.waitForText("PROBE READY", 5000, &screen)) << screen;
  EXPECT_EQ(screen.find("at least"), std::string::npos) << screen;
  tmux.sendText("q");
  ASSERT_TRUE(tmux.waitForExit());
  EXPECT_EQ(readText(work.path() / "keys.log"), std::to_string('q') + " 0\n");
}

TEST(RealTerminal, StderrIsHeldBackWhileTheScreenIsOwnedAndShownAfterwards) {
  REQUIRE_TMUX();
  TempFolder work;
  TmuxSession tmux(work.path(), probeCommand());
  ASSERT_TRUE(tmux.started());
  ASSERT_TRUE(tmux.waitForText("PROBE READY"));
  tmux.sendText("e");
  ASSERT_TRUE(waitForKeysLogged(work.path(), 1));
  EXPECT_EQ(tmux.capture().find("probe note"), std::string::npos) << "stderr garbled the screen";
  tmux.sendText("q");
  ASSERT_TRUE(tmux.waitForExit());
  EXPECT_TRUE(tmux.waitForText("probe note written to stderr", 3000));
}

struct EndCase {
  const char* what;
  int signal;       // sent with kill, or 0
  const char* key;  // typed, or nullptr
  int status;       // the shell's $? afterwards
};

TEST(RealTerminal, TerminalIsRestoredOnSignalsAndCrashes) {
  REQUIRE_TMUX();
  const EndCase cases[] = {
      {"SIGTERM", SIGTERM, nullptr, 128 + SIGTERM},
      {"SIGHUP", SIGHUP, nullptr, 128 + SIGHUP},
      {"Ctrl+C", 0, "C-c", 128 + SIGINT},
      {"crash (abort)", 0, "c", 128 + SIGABRT},
  };
  for (const EndCase& c : cases) {
    TempFolder work;
    TmuxSession tmux(work.path(), probeCommand());
    ASSERT_TRUE(tmux.started()) << c.what;
    ASSERT_TRUE(tmux.waitForText("PROBE READY")) << c.what;
    if (c.signal) {
      int pid = std::stoi(readText(work.path() / "probe.pid"));
      ::kill(pid, c.signal);
    } else {
      tmux.sendKeys({c.key});
    }
    ASSERT_TRUE(tmux.waitForExit()) << c.what << ":\n" << tmux.capture();
    EXPECT_EQ(tmux.exitStatus(), c.status) << c.what;
    EXPECT_TRUE(tmux.modesRestored()) << c.what;
    EXPECT_EQ(tmux.query("#{alternate_on}"), "0") << c.what;
    EXPECT_EQ(tmux.query("#{cursor_flag}"), "1") << c.what;
  }
}

}  // namespace
}  // namespace kv6::e2e
