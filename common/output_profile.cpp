/*
 * Turns an output profile into the bytes of its file and back, and moves those bytes through the
 * disk. Parsing and writing are two halves of one fixed item order, so an item added or moved in
 * one must change at the same place in the other. The disk functions wrap the two converters, and
 * the read returns a disk error before any parsing starts.
 */
#include "common/output_profile.h"

#include "common/datafile.h"

namespace kv6 {

namespace {
// The one release whose profiles carry the format code on line 16.
constexpr std::string_view kReleaseWithFormatCode = "2.0";
}  // namespace

bool parseOutputProfile(std::string_view bytes, OutputProfile& profile, bool* readInPart) {
  DataFileReader in{std::string(bytes)};
  if (readInPart) *readInPart = false;
  if (!in.checkTypeWord(typeword::profile, BellFn{})) return false;
  OutputProfile p;
  p.release = in.readReleaseLine().release;
  p.deviceName = in.next();
  p.widthInColumns = in.next();
  p.linesPerPage = in.next();
  p.topMargin = in.next();
  p.bottomMargin = in.next();
  p.leftMargin = in.next();
  p.useFormFeeds = in.next();
  p.useSingleSheets = in.next();
  for (int i = 1; i <= 6; ++i) p.printerResetCodes[i] = in.next();
  for (int i = 1; i <= 6; ++i) p.printerSetupCodes[i] = in.next();
  p.formatCode = p.release == kReleaseWithFormatCode ? in.next() : "";
  // Asked after the last item so that it covers the whole read; a damaged profile is still handed
  // over, with true returned.
  if (readInPart) *readInPart = in.damaged();
  profile = std::move(p);
  return true;
}

std::string outputProfileText(const OutputProfile& p, std::string_view release,
                              std::string_view installationText) {
  DataFileWriter out;
  out.typeWordLine(typeword::profile);
  out.line({release, installationText});
  out.line({p.deviceName, p.widthInColumns, p.linesPerPage, p.topMargin, p.bottomMargin,
            p.leftMargin, p.useFormFeeds, p.useSingleSheets});
  for (int i = 1; i <= 6; ++i) out.line({p.printerResetCodes[i]});
  for (int i = 1; i <= 6; ++i) out.line({p.printerSetupCodes[i]});
  out.line({p.formatCode});
  return out.bytes();
}

int readOutputProfile(Disk& disk, std::string_view path, OutputProfile& profile) {
  std::string bytes;
  if (int e = disk.readFile(path, bytes)) return e;
  return parseOutputProfile(bytes, profile) ? err::ok : err::wrongTypeWord;
}

int writeOutputProfile(Disk& disk, std::string_view path, const OutputProfile& profile,
                       std::string_view release, std::string_view installationText) {
  return disk.replaceFiles(
      {{std::string(path), outputProfileText(profile, release, installationText)}});
}

}  // namespace kv6
