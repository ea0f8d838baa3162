// Starts the package at the main menu program.
#include "app/programs.h"

int main() { return kv6::runPackageInTerminal("KV6C"); }
