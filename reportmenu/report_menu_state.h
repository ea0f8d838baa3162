#pragma once
// What KV6R keeps for one run: its runtime record, its one loaded form, its copy of the report
// definition values and the four project and four definition paths of the last selection.
// Everything here is lost when KV6R hands over.
#include <array>
#include <span>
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
  absent,      // no such file (a new name): the defaults are shown
  otherKind,   // a file of another kind: the defaults are shown, and message 62 names the file
  readInPart,  // cut short or damaged: what could be read is in hand (the defaults for the
               // rest), and message 72 names the file
  unreadable,  // the file is there but could not be read (the user gave up at the disk-error
               // dialogue, or another failure): its screen is not shown, so that saving the
               // defaults cannot replace a file the user still owns
};

// A value that a form of KV6R would refuse when its field is left.
struct RefusedValue {
  int message = 0;  // the message number of the failed check; 0 = every value passes
  std::string label;     // the field's label, blanks trimmed ("Width In Columns")
  std::string value;
  std::string typeCode;  // the field's type code (a range code's digits go into the message)
};

// Runs the check of every field of `spec` that has a type code on `values` (entry n for field
// n, 1-based; a null entry is passed over) as KV6R checks them, field 1 standing for the FT
// check's device name, and gives the first refusal. `rt` is a KV6R runtime.
RefusedValue firstRefusedValue(Runtime& rt, std::span<const FormSpec> spec,
                               std::span<const std::string* const> values);

// Reads the whole file at `path` under the file-error trap (a failure is logged; a faulty disk
// brings up the retry dialogue). Returns 0 or the error it finally failed with.
int readUnderTrap(ReportMenuState& state, int location, std::string_view path,
                  std::string& bytes);

}  // namespace kv6
