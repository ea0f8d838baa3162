// Output profiles and report definitions open in another copy: the other copy is a second disk
// on the same folder, whose claim conflicts with this one's as another process's would.
#include <gtest/gtest.h>

#include "common/output_profile.h"
#include "platform/folderdisk.h"
#include "tests/reportmenu/report_menu_fixture.h"

namespace kv6 {
namespace {

using test::ReportMenuRun;

TEST(SharedProfiles, AProfileOpenInAnotherCopyIsReadOnlyUntilThatCopyLetsGo) {
  ReportMenuRun r;
  r.h.putFile("B:SHARED.KVO", "");  // the folder and a file of another kind, never saved over
  const std::string before = r.h.readFile("B:SHARED.KVO");
  FolderDisk other(r.h.folder.path());
  EditClaim held = other.lockForEditing("B:SHARED.KVO");
  ASSERT_EQ(held.access, EditClaim::Access::editing);

  r.h.keys.type("1\rSHARED\r");
  EXPECT_FALSE(r.run());
  EXPECT_NE(r.h.row(24).find("MESSAGE-054"), std::string::npos) << r.h.row(24);
  r.h.keys.type("1\rSHARED\rREP.TXT\tP\r");
  EXPECT_FALSE(r.run());
  EXPECT_NE(r.h.row(24).find("MESSAGE-055"), std::string::npos) << r.h.row(24);
  EXPECT_EQ(r.h.readFile("B:SHARED.KVO"), before);

  held.lock.reset();  // the other copy has left the profile
  r.h.keys.type("1\rSHARED\rREP.TXT\tP\r");
  EXPECT_FALSE(r.run());
  OutputProfile saved;
  ASSERT_TRUE(parseOutputProfile(r.h.readFile("B:SHARED.KVO"), saved));
  EXPECT_EQ(saved.deviceName, "REP.TXT");
}

}  // namespace
}  // namespace kv6
