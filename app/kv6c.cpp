// Starts the package at the main menu program, or runs one of its commands.
#include "cli/command_line.h"

int main(int argc, char** argv) { return kv6::cli::kv6cMain(argc, argv); }
