// Plants for the benchmarks: systems of connections named "<SYSTEM>::C<n>", and the items
// with which clients name them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/e2e/client_values.h"

namespace bench {

inline constexpr std::uint32_t kBenchSystems = 4;

// Resets the simulated runtime and installs kBenchSystems systems with connections in all
// (spread evenly; numbers 1, 2, ... per system), each with three parameters.
void InstallPlant(std::uint32_t connections);

// Full names and references of the first count connections of an installed plant (taken
// round-robin over the systems, so a request spans them).
std::vector<std::wstring> ConnectionNames(std::uint32_t count);
std::vector<client::RefParts> ConnectionRefs(std::uint32_t count);

}  // namespace bench
