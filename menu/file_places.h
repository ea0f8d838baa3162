#pragma once
// Where in the main menu program a file operation failed: the location numbers its error trap
// writes into the session's `errorLines`.

namespace kv6::menu {

// Error-log locations of the main menu program's file operations.
namespace place {
inline constexpr int readConfig = 4201;
inline constexpr int writeConfig = 4202;
inline constexpr int beepMarker = 4101;
inline constexpr int readCalendar = 4301;
inline constexpr int writeCalendar = 4302;
inline constexpr int readResources = 4401;
inline constexpr int writeResources = 4402;
inline constexpr int resourceEntry = 4403;
inline constexpr int readProject = 4501;
inline constexpr int launchCalendar = 4502;
inline constexpr int launchResources = 4503;
inline constexpr int launchResourceEntry = 4504;
}  // namespace place

}  // namespace kv6::menu
