// Placeholders until the format writers land; each gives an empty document.
#include "exchange/formats.h"

namespace kv6::exchange {

std::string projectXml(const ProjectModel&) { return {}; }
std::string taskJuggler(const ProjectModel&) { return {}; }
std::string projectJson(const ProjectModel&) { return {}; }

}  // namespace kv6::exchange
