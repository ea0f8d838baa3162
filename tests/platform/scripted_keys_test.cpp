// Keys for tests: waiting reads take them in order; polls may be kept from seeing them.
#include <gtest/gtest.h>

#include "platform/keys.h"

namespace kv6 {
namespace {

TEST(ScriptedKeys, PollsTakeQueuedKeysUnlessToldNotTo) {
  ScriptedKeys keys;
  keys.type("ab");
  EXPECT_EQ(keys.poll(), Key::chr('a'));
  keys.setPollsSeeKeys(false);
  EXPECT_EQ(keys.poll(), std::nullopt);
  EXPECT_EQ(keys.wait(), Key::chr('b'));
  EXPECT_THROW(keys.wait(), NoMoreKeys);
}

}  // namespace
}  // namespace kv6
