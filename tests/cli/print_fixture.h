#pragma once
// The shipped sample (CONFIG.KV6, MESSAGES.KV6 and drive B with the project HOUSE) in a
// temporary folder, printed by kv6c print in the process, and by the report menu from a cold
// start of the main menu for comparison.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "cli/print_command.h"
#include "common/output_profile.h"
#include "common/report_definition.h"
#include "tests/support/harness.h"

namespace kv6::test {

class SampleFolder {
 public:
  SampleFolder();

  // kv6c print on the folder, which it sees read-only, with the harness's fixed clock.
  cli::PrintOutcome print(const std::string& project, const std::string& report,
                          const std::string& profile = "");
  // The report menu's road: main menu option 5, option 3, the project, the definition and
  // the profile ("" leaves the profile choice empty). True when the report menu was reached
  // again afterwards.
  bool printFromReportMenu(const std::string& project, const std::string& report,
                           const std::string& profile);

  void putProfile(const std::string& path, const OutputProfile& profile);
  void putDefinition(const std::string& path, const ReportDefinition& definition);

  // Every file of the folder (host path relative to it) with its bytes.
  std::map<std::string, std::string> snapshot() const;

  Harness h;
};

}  // namespace kv6::test
