/*
 * Ties the print state to a Program object: the PrintRun lives inside it, and run() hands over to
 * runPrint, which never returns.
 */
#include "print/print_program.h"

#include "print/print_run.h"

namespace kv6 {

namespace {

class PrintProgram : public Program {
 public:
  explicit PrintProgram(Context& ctx) : Program(ctx), run_(ctx) {}
  void run() override { print::runPrint(run_); }

 private:
  print::PrintRun run_;
};

}  // namespace

std::unique_ptr<Program> makePrintProgram(Context& ctx) {
  return std::make_unique<PrintProgram>(ctx);
}

}  // namespace kv6
