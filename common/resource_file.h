#pragma once
// The resource file NAME.KVR: up to 60 resources, each a code (up to 4 characters), a
// description (up to 20) and a cost (number text as typed).
//   line 1       "RESOURCE"   (no release line)
//   lines 2-61   code, description, cost of entries 1 to 60; "" items for empty entries
// Older layout, still read: after the type word comes one extra item of a single character
// "$", "K" or "M", then the entries; older files may end after entry 30. Writers always write
// the current layout.
#include <string>
#include <string_view>

#include "common/datafile.h"
#include "common/session.h"

namespace kv6 {

inline constexpr std::string_view kResourceExtension = "KVR";
inline constexpr int kOlderFileEntries = 30;  // entries an older file is sure to hold

// True for the one-character codes "$", "K" and "M": as the first entry of a file they read
// as the marker of the older layout, so the resource definition refuses them as new codes.
bool isOlderLayoutMarker(std::string_view code);

// A file whose first item after the type word is a marker is in the older layout, unless it
// holds exactly the 180 items of a whole current-layout file (60 entries of three items, as
// every writer of the package writes it): then the marker is the code of entry 1, one that an
// older file brought in and that sorted first. An older file holds one item more than a
// multiple of three, so the two can no longer be mistaken for each other.
inline constexpr int kCurrentLayoutItems = 3 * kMaxResources;

// How a resource file is read.
enum class ResourceReading {
  // The resource definition: the older layout is read (the marker passed over) and every
  // entry the file lacks stays empty.
  definition,
  // The scheduler launch and the print program: a file in the older layout, or one that ends
  // before entry 30 is complete, is not converted; entries 31-60 may be missing.
  launch,
};

struct ResourceFileRead {
  bool wrongFile = false;    // the first item was not "RESOURCE": nothing more was read
  bool olderLayout = false;  // the marker "$", "K" or "M" stood where entry 1's code stands
  bool unconverted = false;  // launch reading only: the file must go through the definition
  int failedReads = 0;       // item reads past the end of the file
  // The file is a resource list but not a whole one: an item cut or run together, a file in
  // the current layout that ends before entry 60, one in the older layout that ends before
  // entry 30 (older files may end after it), or items past entry 60 (not read).
  bool readInPart = false;
};

// Clears the session's ResourceTable (all 60 entries) and reads a resource file's bytes into it.
ResourceFileRead parseResourceFile(std::string_view bytes, SessionState& session,
                                   ResourceReading reading, const BellFn& bell = {});

// Empties all 60 entries of the session's ResourceTable.
void clearResourceTable(SessionState& session);

// Sorts the session's ResourceTable by code in character-code order, empty entries last
// ("10" before "9", digits before letters). The order of equal codes is kept.
void sortResourceTable(SessionState& session);

// The entry (1..60) of the session's ResourceTable that holds `code` (compared blank-padded to
// four characters, among the entries before the first empty one); 0 when none does or the code
// is empty. The first match wins.
int resourceEntryOfCode(const SessionState& session, std::string_view code);

// The 61-line current-layout file of the session's ResourceTable as it stands.
std::string resourceFileText(const SessionState& session);

// The path of a resource list named in a project definition: `name` + ".KVR", with the
// session's data drive and ":" in front when the name carries no ":".
std::string resourcePath(std::string_view name, const SessionState& session);

}  // namespace kv6
