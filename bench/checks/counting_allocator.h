// A counting allocator for the allocation checks: while counting, every operator new of the
// process (the plug-in's too: the program's definitions take the place of the library's)
// records the stack of its caller, and Layers() says which library asked for it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

namespace alloc_check {

void StartCounting();
void StopCounting();

// Allocations of the last counted span by the library that asked: the innermost caller that
// is not the C++ or C library nor a service library (framework core, runtime variables,
// toolkit, foundation, trace), which allocate on behalf of their caller. Named by the
// library's file name without "lib" and ".so" ("vcs_connection_source", "sim_runtime",
// the program itself as "program").
std::map<std::string, std::uint64_t> Layers();
// The same by the innermost caller's own library, the service libraries included.
std::map<std::string, std::uint64_t> DirectLayers();
// For profiling: one line per allocation that library asked for, the offset (hex) of its
// innermost frame in the library, to be named with addr2line.
void DumpFrames(const char* library, std::FILE* out);

}  // namespace alloc_check
