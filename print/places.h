#pragma once
// Where in the print program a trapped failure happened: the numbers the error log keeps in
// errorLines for each operation.

namespace kv6::print {

// Places of the operations the error trap logs (errorLines).
namespace place {
inline constexpr int readTransfer = 3101;
inline constexpr int readProject = 3102;
inline constexpr int readCalendar = 3103;
inline constexpr int readResources = 3104;
inline constexpr int resourceEntry = 3105;
inline constexpr int readDefinition = 3106;
inline constexpr int readProfile = 3107;
inline constexpr int deleteOutput = 3108;
inline constexpr int readTasks = 3109;
inline constexpr int openOutput = 3110;
inline constexpr int writeOutput = 3111;
inline constexpr int closeOutput = 3112;
inline constexpr int readTextFile = 3113;
inline constexpr int restoreOutput = 3114;
}  // namespace place

}  // namespace kv6::print
