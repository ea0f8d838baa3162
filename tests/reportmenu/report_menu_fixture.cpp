#include "tests/reportmenu/report_menu_fixture.h"

#include <cstdio>

#include "common/messages.h"
#include "reportmenu/report_menu_program.h"

namespace kv6::test {

namespace {

// Stands in for a program KV6R hands over to: notes its name and ends the run.
class StandIn : public Program {
 public:
  StandIn(Context& ctx, std::string name, std::vector<std::string>& log)
      : Program(ctx), name_(std::move(name)), log_(log) {}
  void run() override { log_.push_back(name_); }

 private:
  std::string name_;
  std::vector<std::string>& log_;
};

// A message file whose record n says "MESSAGE-nnn", so a test can read which message row 24
// shows.
std::string numberedMessageFile() {
  std::string bytes;
  for (int n = 1; n <= kMessageCount; ++n) {
    char text[16];
    std::snprintf(text, sizeof text, "MESSAGE-%03d", n);
    std::string record = std::string("E ") + text;
    // Blanks fill each record to the fixed size, so record n begins at (n - 1) *
    // kMessageRecordSize.
    record.resize(kMessageRecordSize, ' ');
    bytes += record;
  }
  return bytes;
}

}  // namespace

ReportMenuRun::ReportMenuRun() {
  h.session.formatVersion = "2.0";
  h.session.installationText = "TEST SITE";
  h.session.dataDrive = "B";
  h.session.displayMode = "M";
  h.session.companyName = "ACME";
  h.session.beepOn = 1;
  h.putFile("MESSAGES.KV6", numberedMessageFile());
  registry_.add("KV6R", [](Context& ctx) { return makeReportMenuProgram(ctx); });
  for (const char* name : {"KV6C", "KV6P", "KV6D"}) {
    registry_.add(name, [this, name](Context& ctx) {
      return std::make_unique<StandIn>(ctx, name, handedTo_);
    });
  }
}

bool ReportMenuRun::run() {
  try {
    const std::string last = runPrograms(registry_, "KV6R", h.ctx, &h.running);
    quit_ = last == "KV6R";
    return true;
  } catch (const NoMoreKeys&) {
    return false;
  }
}

::testing::AssertionResult ReportMenuRun::shows(int row, int col, std::string_view text) const {
  const std::string there = h.row(row).substr(col - 1, text.size());
  if (there == text) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "row " << row << ", column " << col << " shows \""
                                       << there << "\" instead of \"" << text << "\"";
}

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // "a\r\nb" and "a\r\nb\r\n" both give two lines: a closing CR LF adds no empty one.
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

std::vector<std::string> ReportMenuRun::linesOf(std::string_view path) {
  return splitLines(h.readFile(path));
}

void ReportMenuRun::putProjects(const std::vector<std::string>& names, char drive) {
  for (const auto& n : names) h.putFile(std::string{drive, ':'} + n + ".KVP", "\"PROJECT\"\r\n");
}

}  // namespace kv6::test
