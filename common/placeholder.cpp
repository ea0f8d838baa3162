/*
 * Draws a notice, waits for one key, then leaves run() by exception through quitToSystem or
 * handOver.
 */
#include "common/placeholder.h"

namespace kv6 {

namespace {

class PlaceholderProgram : public Program {
 public:
  PlaceholderProgram(Context& ctx, std::string name) : Program(ctx), name_(std::move(name)) {}
  void run() override {
    screen().setVisiblePage(screen().activePage());
    screen().color(7, 0);
    screen().clear();
    screen().writeAt(12, 20, "PROGRAM " + name_ + " IS NOT AVAILABLE YET.");
    screen().writeAt(14, 20, "PRESS ANY KEY TO CONTINUE...");
    machine().waitKey();
    // quitToSystem throws, so the hand-over below is skipped; handing KV6C to itself would bring
    // this notice back after each key.
    if (name_ == "KV6C") quitToSystem();
    handOver("KV6C");
  }

 private:
  std::string name_;
};

}  // namespace

std::unique_ptr<Program> makePlaceholderProgram(Context& ctx, std::string name) {
  return std::make_unique<PlaceholderProgram>(ctx, std::move(name));
}

}  // namespace kv6
