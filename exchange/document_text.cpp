#include "exchange/document_text.h"

#include <array>

namespace kv6::exchange {

namespace {

// The characters pugixml escapes in a text or an attribute value, or may treat as its own:
// '&', '<', '>', the quotes and the control characters (of which it escapes some; it stops at
// a NUL). A text holding none of them is written by pugixml exactly as it is.
constexpr auto kMayNeedEscaping = [] {
  std::array<bool, 256> special{};
  for (int ch = 0; ch < 32; ++ch) special[static_cast<std::size_t>(ch)] = true;
  for (const unsigned char ch : {'&', '<', '>', '"', '\''}) special[ch] = true;
  return special;
}();

}  // namespace

bool needsEscaping(std::string_view value) {
  const auto* p = reinterpret_cast<const unsigned char*>(value.data());
  const auto* const end = p + value.size();
  // Four at a time: most texts are a few tens of characters, none of them special.
  for (; end - p >= 4; p += 4)
    if (kMayNeedEscaping[p[0]] | kMayNeedEscaping[p[1]] | kMayNeedEscaping[p[2]] | kMayNeedEscaping[p[3]])
      return true;
  for (; p != end; ++p)
    if (kMayNeedEscaping[*p]) return true;
  return false;
}

}  // namespace kv6::exchange
