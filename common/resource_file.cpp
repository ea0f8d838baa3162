#include "common/resource_file.h"

#include <algorithm>
#include <utility>

#include "common/file_chooser.h"

namespace kv6 {

bool isOlderLayoutMarker(std::string_view code) {
  return code == "$" || code == "K" || code == "M";
}

namespace {

// The number of items after the type word, counted up to one past a whole current file.
int itemsAfterTypeWord(std::string_view bytes) {
  DataFileReader in{std::string(bytes)};
  in.next();
  int count = 0;
  while (!in.atEnd() && count <= kCurrentLayoutItems) {
    in.next();
    ++count;
  }
  return count;
}

}  // namespace

void clearResourceTable(SessionState& session) {
  for (int i = 1; i <= kMaxResources; ++i) {
    session.resourceCodes[i].clear();
    session.resourceDescriptions[i].clear();
    session.resourceCosts[i].clear();
  }
}

ResourceFileRead parseResourceFile(std::string_view bytes, SessionState& session,
                                   ResourceReading reading, const BellFn& bell) {
  ResourceFileRead result;
  clearResourceTable(session);
  DataFileReader in{std::string(bytes)};
  if (!in.checkTypeWord(typeword::resource, bell)) {
    result.wrongFile = true;
    return result;
  }
  // Reads one item into `target`; a read past the end counts as a failed read and leaves
  // the target empty.
  auto read = [&](std::string& target) {
    std::string item = in.next();
    if (in.ranShort()) {
      ++result.failedReads;
      return false;
    }
    target = std::move(item);
    return true;
  };
  for (int i = 1; i <= kMaxResources; ++i) {
    bool whole = read(session.resourceCodes[i]);
    if (i == 1 && whole && isOlderLayoutMarker(session.resourceCodes[1]) &&
        itemsAfterTypeWord(bytes) != kCurrentLayoutItems) {
      result.olderLayout = true;
      if (reading == ResourceReading::launch) {
        result.unconverted = true;
        session.resourceCodes[1].clear();
        return result;
      }
      session.resourceCodes[1].clear();
      whole = read(session.resourceCodes[1]);
    }
    whole = read(session.resourceDescriptions[i]) && whole;
    whole = read(session.resourceCosts[i]) && whole;
    if (!whole && i <= kOlderFileEntries && reading == ResourceReading::launch)
      result.unconverted = true;
    if (!whole && (i <= kOlderFileEntries || !result.olderLayout)) result.readInPart = true;
  }
  // Items past entry 60 would be dropped: a list of more entries than the table holds.
  if (in.itemCut() || !in.atEnd()) result.readInPart = true;
  return result;
}

void sortResourceTable(SessionState& session) {
  // An empty code sorts after every code, whatever characters the codes hold.
  auto greater = [&](int a, int b) {
    const std::string& x = session.resourceCodes[a];
    const std::string& y = session.resourceCodes[b];
    if (x.empty()) return !y.empty();
    if (y.empty()) return false;
    return x > y;
  };
  // Exchange passes over neighbouring pairs until a pass swaps nothing: a stable sort.
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (int i = 1; i < kMaxResources; ++i) {
      if (!greater(i, i + 1)) continue;
      std::swap(session.resourceCodes[i], session.resourceCodes[i + 1]);
      std::swap(session.resourceDescriptions[i], session.resourceDescriptions[i + 1]);
      std::swap(session.resourceCosts[i], session.resourceCosts[i + 1]);
      swapped = true;
    }
  }
}

std::string resourceFileText(const SessionState& session) {
  DataFileWriter out;
  out.typeWordLine(typeword::resource);
  for (int i = 1; i <= kMaxResources; ++i)
    out.line({session.resourceCodes[i], session.resourceDescriptions[i],
              session.resourceCosts[i]});
  return out.bytes();
}

std::string resourcePath(std::string_view name, const SessionState& session) {
  return namedFilePath(name, kResourceExtension, session);
}

int resourceEntryOfCode(const SessionState& session, std::string_view code) {
  // Codes compare as their first four characters, blank-padded (no text is made: the print
  // program looks up every resource slot of every task).
  auto sameAs = [](std::string_view a, std::string_view b) {
    for (std::size_t i = 0; i < 4; ++i) {
      const char x = i < a.size() ? a[i] : ' ';
      const char y = i < b.size() ? b[i] : ' ';
      if (x != y) return false;
    }
    return true;
  };
  if (sameAs(code, "")) return 0;
  for (int r = 1; r <= kMaxResources; ++r) {
    if (sameAs(session.resourceCodes[r], "")) break;
    if (sameAs(session.resourceCodes[r], code)) return r;
  }
  return 0;
}

}  // namespace kv6
