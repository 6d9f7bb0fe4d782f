// Compiles against the installed host headers and names the installed plug-in.
#include <cstdio>

#include "host/cf_connection_source.h"
#include "host/cf_module.h"

int main() {
  PFN_CfInitModule init = nullptr;  // what a client resolves in the plug-in it loads
  std::printf("%s %d\n", PLUGIN, init == nullptr);
  return 0;
}
