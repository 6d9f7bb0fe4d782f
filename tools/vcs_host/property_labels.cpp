#include "tools/vcs_host/property_labels.h"

#include <vector>

#include "platform/sim_runtime/sim_runtime.h"
#include "tools/vcs_host/result_names.h"

namespace vcs_host {

namespace {

struct PropertyKey {
  std::uint32_t key;
  const char* label;
};

// The read result's keys with what the simulated runtime puts behind them, in reading order.
const std::vector<PropertyKey>& Keys() {
  static const std::vector<PropertyKey> keys = {
      {0x80015, "status"},     // number A
      {0x10017, "enabled"},    // element 0x10117
      {0xDF8FD, "address"},    // text B
      {0xE8004, "type"},       // text D
      {0xEC005, "interface"},  // element 0xEC105
      {0x1800D, "parameters"},  // element 0x1810D
      {0x88007, "cycle_ms"},   // number C
      {0x8800C, "driver"},     // element 0x8810C
  };
  return keys;
}

}  // namespace

std::string PropertyLabel(std::uint32_t key) {
  for (const PropertyKey& entry : Keys()) {
    if (entry.key == key) return entry.label;
  }
  return HexCode(key);
}

int PropertyRank(std::uint32_t key) {
  const std::vector<PropertyKey>& keys = Keys();
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i].key == key) return static_cast<int>(i);
  }
  return static_cast<int>(keys.size());
}

bool IsStatusProperty(std::uint32_t key) { return key == 0x80015; }
bool IsEnabledProperty(std::uint32_t key) { return key == 0x10017; }
bool IsParametersProperty(std::uint32_t key) { return key == 0x1800D; }

std::string StatusText(std::uint32_t status) {
  switch (status) {
    case sim::kStatusDisabled: return "disabled";
    case sim::kStatusConnecting: return "connecting";
    case sim::kStatusConnected: return "connected";
    case sim::kStatusDisturbed: return "disturbed";
    default: return "";
  }
}

std::optional<std::uint32_t> StatusFromText(const std::string& text) {
  for (std::uint32_t status : {sim::kStatusDisabled, sim::kStatusConnecting, sim::kStatusConnected, sim::kStatusDisturbed}) {
    if (StatusText(status) == text) return status;
  }
  return std::nullopt;
}

}  // namespace vcs_host
