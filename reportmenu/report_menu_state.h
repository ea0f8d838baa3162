#pragma once
// What KV6R keeps for one run: its runtime record, its one loaded form, its copy of the report
// definition values and the four project and four definition paths of the last selection.
// Everything here is lost when KV6R hands over.
#include <array>
#include <string>

#include "common/forms.h"
#include "common/report_definition.h"
#include "common/runtime.h"
#include "common/transfer_file.h"

namespace kv6 {

// Location numbers of KV6R's trapped file operations, as they appear in the error log.
namespace reportmenu_location {
inline constexpr int readProfile = 610;
inline constexpr int writeProfile = 611;
inline constexpr int readDefinition = 620;
inline constexpr int writeDefinition = 621;
inline constexpr int writeTransferFile = 630;
}  // namespace reportmenu_location

struct ReportMenuState {
  explicit ReportMenuState(Context& ctx) : rt(ctx, ProgramId::KV6R), form(rt) {}
  ReportMenuState(const ReportMenuState&) = delete;
  ReportMenuState& operator=(const ReportMenuState&) = delete;

  Runtime rt;
  Form form;
  ReportDefinition definition;  // the 37 values the definition screens fill and save
  std::array<std::string, kTransferSlots + 1> projectPaths{};     // [1..4], "" at the start
  std::array<std::string, kTransferSlots + 1> definitionPaths{};  // [1..4], "" at the start

  SessionState& session() { return rt.session(); }
  Disk& disk() { return rt.machine().disk; }
  TextScreen& screen() { return rt.screen(); }
};

// How reading a profile or definition for its screen went.
enum class FileRead {
  read,        // the file was there and of the right kind: its values are in hand
  absent,      // no such file (a new name), or a file of another kind: the defaults are shown
  unreadable,  // the file is there but could not be read (the user gave up at the disk-error
               // dialogue, or another failure): its screen is not shown, so that saving the
               // defaults cannot replace a file the user still owns
};

// Reads the whole file at `path` under the file-error trap (a failure is logged; a faulty disk
// brings up the retry dialogue). Returns 0 or the error it finally failed with.
int readUnderTrap(ReportMenuState& state, int location, std::string_view path,
                  std::string& bytes);

}  // namespace kv6
