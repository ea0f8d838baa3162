// Starts the package at the demonstration program.
#include "app/programs.h"

int main() { return kv6::runPackageInTerminal("KV6D"); }
