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

// The drive every choice of KV6R starts on: the session's data drive ("B" when none is set).
char dataDriveOf(const SessionState& session);

}  // namespace kv6
