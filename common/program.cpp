/*
 * Runs programs one after another. handOver and quitToSystem throw from any depth inside run(),
 * and the loop in runPrograms catches the signal and either makes the next program or stops. Names
 * go through programName both when registered and when looked up, so letter case does not matter.
 */
#include "common/program.h"

#include <cctype>

namespace kv6 {

std::string programName(std::string_view name) {
  std::string out(name);
  // toupper is undefined for negative char values, hence the cast to unsigned char.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

void handOver(std::string_view program) { throw HandOverSignal{programName(program)}; }

void quitToSystem() { throw QuitSignal{}; }

void ProgramRegistry::add(std::string name, ProgramFactory factory) {
  factories_[programName(name)] = std::move(factory);
}

bool ProgramRegistry::has(std::string_view name) const {
  return factories_.count(programName(name)) != 0;
}

std::unique_ptr<Program> ProgramRegistry::make(std::string_view name, Context& ctx) const {
  auto it = factories_.find(programName(name));
  if (it == factories_.end()) return nullptr;
  return it->second(ctx);
}

std::string runPrograms(const ProgramRegistry& registry, std::string_view first, Context& ctx,
                        std::string* running) {
  std::string current = programName(first);
  for (;;) {
    if (running) *running = current;
    std::unique_ptr<Program> program = registry.make(current, ctx);
    // For an unregistered name the result is that name, although no program ran under it.
    if (!program) return current;
    try {
      program->run();
      return current;
    } catch (const HandOverSignal& next) {
      // The old program is destroyed here, before the next one is made.
      program.reset();
      current = next.target;
    } catch (const QuitSignal&) {
      return current;
    }
  }
}

}  // namespace kv6
