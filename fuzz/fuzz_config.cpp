// The configuration file CONFIG.KV6: read, put into a session under every demo answer, written
// back, and read again.
#include "common/config_file.h"
#include "fuzz/fuzz_support.h"

using namespace kv6;
using namespace kv6::fuzz;

namespace {

// Builds what a write followed by a read should give: each text item with its double quotes turned
// to single ones, and nothing else changed. Comparing with the plain config would fail for a file
// whose company name holds a '"'.
ConfigFile readBackAll(const ConfigFile& c) {
  ConfigFile r = c;
  for (std::string* s : {&r.formatVersion, &r.installationText, &r.companyName, &r.displayMode,
                         &r.dataDrive, &r.helpMenu, &r.initialScreen})
    *s = readBack(*s);
  for (std::string& s : r.symbolTexts) s = readBack(s);
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes = bytesOf(data, size);
  ConfigFile config;
  config.helpMenu = "Y";  // a value a short file must leave alone
  const ConfigFile before = config;
  int bells = 0;
  if (!parseConfigFile(bytes, config, [&] { ++bells; })) {
    KV6_FUZZ_CHECK(config == before);
    KV6_FUZZ_CHECK(bells == 1);
    return 0;
  }
  KV6_FUZZ_CHECK(bells == 0);

  // What is written reads back as the same items.
  ConfigFile again = before;
  bool inPart = true;  // a file the package writes always reads whole
  KV6_FUZZ_CHECK(parseConfigFile(configFileText(config), again, {}, &inPart));
  KV6_FUZZ_CHECK(!inPart);
  KV6_FUZZ_CHECK(again == readBackAll(config));

  for (const char* colour : {"", "Y", "N"}) {
    for (const char* script : {"", "SCRIPT1.FIL"}) {
      SessionState session;
      session.demoColour = colour;
      session.demoScript = script;
      applyConfigFile(config, session);
      KV6_FUZZ_CHECK(session.formatVersion != "1.0");
      if (session.demoColour == "N") KV6_FUZZ_CHECK(session.displayMode == "M");
      if (session.demoColour == "Y")
        KV6_FUZZ_CHECK(session.displayMode == "C" || session.displayMode == "D");
      if (session.demoMode()) KV6_FUZZ_CHECK(session.helpMenu == "Y" && session.initialScreen == "G");
      for (int k = 1; k <= 9; ++k)
        KV6_FUZZ_CHECK(session.symbolCodes[k] == symbolCodeOf(config.symbolTexts[k]));
      const ConfigFile back = configOfSession(session);
      for (int k = 1; k <= 9; ++k) KV6_FUZZ_CHECK(back.symbolTexts[k].size() <= 3);
      ConfigFile reread;
      KV6_FUZZ_CHECK(parseConfigFile(configFileText(back), reread));
      KV6_FUZZ_CHECK(reread == readBackAll(back));
    }
  }
  return 0;
}
