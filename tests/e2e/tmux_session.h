#pragma once
// Runs a command in a real terminal: a detached tmux session of its own (own server socket, no
// user configuration), driven by key names and read back with capture-pane. Waits poll the
// pane with a time limit instead of sleeping a fixed time.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kv6::e2e {

// True when a tmux program can be started.
bool tmuxAvailable();

// Runs a program (no shell) and returns its exit status; its stdout goes to *out when given.
int runProgram(const std::vector<std::string>& argv, std::string* out = nullptr);

// Single-quotes a text for the shell line the pane runs.
std::string shellQuote(const std::string& text);

class TmuxSession {
 public:
  // Starts `shellCommand` in folder `dir` in a detached session of cols x rows. The pane first
  // saves the terminal modes to dir/stty.before, runs the command, then writes its exit status
  // to dir/exit.status and the modes to dir/stty.after, and stays open for inspection.
  TmuxSession(const std::filesystem::path& dir, const std::string& shellCommand, int cols = 80,
              int rows = 25);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  bool started() const { return started_; }

  // tmux key names: "F1", "Enter", "Escape", "Up", "BTab", "C-j", a letter ...
  void sendKeys(const std::vector<std::string>& keys);
  void sendText(const std::string& text);  // typed literally
  void resize(int cols, int rows);
  // Closes the terminal window: the session ends, its pane's programs are sent SIGHUP by tmux
  // and again by the terminal's hang-up, as when a terminal emulator's window is closed.
  void closeWindow();
  // Appends every byte the program sends to the terminal from now on to `file`, until
  // stopOutputCopy; what was sent before is not in it.
  void copyOutputTo(const std::filesystem::path& file);
  void stopOutputCopy();

  // The pane's text (one line per row, trailing blanks dropped), or with colour escapes.
  std::string capture(bool withEscapes = false);
  // A tmux format of the pane, e.g. "#{alternate_on}" or "#{cursor_flag}".
  std::string query(const std::string& format);

  // Polls the pane until pred holds or timeoutMs pass; the last capture goes to *last.
  bool waitFor(const std::function<bool(const std::string&)>& pred, int timeoutMs = 5000,
               std::string* last = nullptr);
  bool waitForText(const std::string& text, int timeoutMs = 5000, std::string* last = nullptr);
  // Waits until the command has ended (the pane wrote dir/stty.after).
  bool waitForExit(int timeoutMs = 5000);

  // After the command ended: its exit status as the shell reports it (128+n for signal n),
  // and whether the terminal modes were restored.
  int exitStatus() const;
  bool modesRestored() const;

 private:
  std::vector<std::string> tmux(std::vector<std::string> args) const;
  std::filesystem::path dir_;
  std::string socket_;
  std::string socketPath_;
  bool started_ = false;
};

}  // namespace kv6::e2e
