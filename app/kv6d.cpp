// Starts the package at the demonstration program.
#include "cli/command_line.h"

int main(int argc, char** argv) { return kv6::cli::kv6dMain(argc, argv); }
