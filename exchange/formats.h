#pragma once
// The writers of the exchange formats, each from the one project model.
#include <string>

#include "exchange/project_model.h"

namespace kv6::exchange {

std::string projectXml(const ProjectModel& model);   // Project XML (the MSPDI interchange)
std::string taskJuggler(const ProjectModel& model);  // a TaskJuggler .tjp project
std::string projectJson(const ProjectModel& model);  // one JSON document

}  // namespace kv6::exchange
