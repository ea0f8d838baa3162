#pragma once
// The writers of the exchange formats, each from the one project model: into a sink as the
// document is made (a file, standard output), or as one text.
#include <string>

#include "exchange/document_text.h"
#include "exchange/project_model.h"

namespace kv6::exchange {

void projectXml(const ProjectModel& model, DocumentSink& out);   // Project XML (the MSPDI interchange)
void taskJuggler(const ProjectModel& model, DocumentSink& out);  // a TaskJuggler .tjp project
void projectJson(const ProjectModel& model, DocumentSink& out);  // one JSON document

std::string projectXml(const ProjectModel& model);
std::string taskJuggler(const ProjectModel& model);
std::string projectJson(const ProjectModel& model);

}  // namespace kv6::exchange
