// The demonstration script SCRIPT1.FIL: played back key by key, with the viewer's keyboard
// scripted and a clock whose pauses cost nothing. A hand-over to KV6D (the script's end, or ESC
// in a pause), a return to the operating system (F10 in a pause) and a viewer who has no more
// keys are the normal ends; every script must reach one of them within as many keys as it has
// bytes.
#include "common/demo_playback.h"
#include "common/frame.h"
#include "fuzz/fuzz_support.h"

using namespace kv6;
using namespace kv6::fuzz;

namespace {

enum class End { handOver, quit, noKeys };

End play(std::string_view script, const std::vector<Key>& viewer, bool charsOnly) {
  Rig rig;
  rig.session.demoScript = "SCRIPT1.FIL";
  rig.session.demoColour = "Y";
  rig.session.demoSpeed = "2";  // polls per pause unit
  rig.session.displayMode = "C";
  rig.script.open = true;
  rig.script.name = "SCRIPT1.FIL";
  rig.script.content = std::string(script);
  for (Key k : viewer) rig.keys.press(k);
  Runtime rt(rig.ctx, ProgramId::KV6C);
  startProgram(rt);
  // Every key takes at least one byte or one line end of the script, so a script of n bytes
  // gives at most n + 1 keys before its end.
  const std::size_t bound = script.size() + 2;
  try {
    for (std::size_t i = 0; i < bound; ++i) {
      if (charsOnly) {
        const std::optional<uint8_t> c = nextScriptChar(rt);
        if (c) KV6_FUZZ_CHECK(*c < 128);
        continue;
      }
      const Key k = readScriptKey(rt);
      if (!k.extended()) KV6_FUZZ_CHECK(k.ch < 128);
      KV6_FUZZ_CHECK(rig.script.position <= rig.script.content.size());
    }
  } catch (const HandOverSignal& h) {
    KV6_FUZZ_CHECK(h.target == "KV6D");
    KV6_FUZZ_CHECK(!rig.script.open && rt.lineBuffer.empty());
    return End::handOver;
  } catch (const QuitSignal&) {
    return End::quit;
  } catch (const NoMoreKeys&) {
    return End::noKeys;
  }
  KV6_FUZZ_CHECK(!"the script did not end");
  return End::noKeys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view script = bytesOf(data, size);
  KV6_FUZZ_CHECK(play(script, {}, true) == End::handOver);
  play(script, {}, false);
  play(script, {Key::chr('x'), Key::chr('y'), Key::chr('z'), Key::chr(' ')}, false);
  play(script, {Key::chr('x'), Key::ext(scan::F10)}, false);
  const End viaEsc = play(script, {Key::chr(keychar::Esc)}, false);
  KV6_FUZZ_CHECK(viaEsc != End::quit);
  return 0;
}
