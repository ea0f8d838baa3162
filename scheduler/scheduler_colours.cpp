#include "scheduler/scheduler_colours.h"

#include <array>

namespace kv6::sched {

namespace {

struct RoleForms {
  Colour colour;
  Colour mono;
};

// Colour numbers: 0 black, 1 blue, 3 cyan, 4 red, 7 white, 9 light blue, 10 light green,
// 12 light red, 14 yellow, 15 bright white.
constexpr std::array<RoleForms, 12> kRoles{{
    {{7, 0}, {7, 0}},    // (unused index 0)
    {{3, 3}, {0, 0}},    // 1 cyan on cyan / black on black
    {{0, 7}, {7, 0}},    // 2 black on white / white on black
    {{0, 3}, {7, 0}},    // 3 black on cyan / white on black
    {{1, 7}, {7, 0}},    // 4 blue on white / white on black
    {{1, 7}, {15, 0}},   // 5 blue on white / bright white on black
    {{12, 0}, {15, 0}},  // 6 light red on black / bright white on black
    {{4, 3}, {15, 0}},   // 7 red on cyan / bright white on black
    {{1, 3}, {1, 0}},    // 8 blue on cyan / blue on black
    {{10, 0}, {7, 0}},   // 9 light green on black / white on black
    {{9, 0}, {1, 0}},    // 10 light blue on black / blue on black
    {{14, 0}, {15, 0}},  // 11 yellow on black / bright white on black
}};

constexpr int kBlink = 16;

}  // namespace

Colour roleColour(Role role, bool useColour) {
  int index = static_cast<int>(role);
  if (index < 1 || index > 11) index = 2;
  return useColour ? kRoles[index].colour : kRoles[index].mono;
}

Colour attentionColour(bool useColour) { return useColour ? Colour{12 + kBlink, 0} : Colour{15 + kBlink, 0}; }
Colour warningColour(bool useColour) { return useColour ? Colour{6 + kBlink, 0} : Colour{1 + kBlink, 0}; }
Colour reorderColour(bool useColour) { return useColour ? Colour{14 + kBlink, 0} : Colour{15 + kBlink, 0}; }

}  // namespace kv6::sched
