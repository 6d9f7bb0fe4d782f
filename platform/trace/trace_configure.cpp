// Switching levels and flags at run time: the settings word and its text form
// "LEVEL[,FLAG...]". VCS_TRACE is read once when the library is loaded.
#include <cstdio>
#include <cstdlib>

#include "platform/trace/flag_registry.h"
#include "platform/trace/settings_word.h"
#include "platform/trace/trace_control.h"
#include "platform/trace/trace_sinks.h"

namespace trace_standin {

namespace {

constexpr std::uint32_t kMaxLevel = 7;

// Empty parts are kept, and there is at least one part even for empty text, so the caller may use
// front().
std::vector<std::string> SplitAtCommas(const std::string& text) {
  std::vector<std::string> parts;
  std::string::size_type start = 0;
  for (;;) {
    const auto comma = text.find(',', start);
    // For the last part comma is npos; the length is then huge and substr cuts it at the end of
    // the text.
    parts.push_back(text.substr(start, comma - start));
    if (comma == std::string::npos) return parts;
    start = comma + 1;
  }
}

bool Fail(std::string* error, const std::string& message) {
  if (error != nullptr) *error = message;
  return false;
}

}  // namespace

void SetSettings(std::uint32_t settings) { StoreSettings(settings); }

std::uint32_t Settings() { return LoadSettings(); }

std::uint8_t FlagIndex(const std::string& name) { return FlagRegistry::Instance().IndexOf(name); }

void SetStderrOutput(bool enabled) { TraceSinks::Instance().SetStderr(enabled); }

bool Configure(const std::string& text, std::string* error) {
  const auto parts = SplitAtCommas(text);
  const std::string& level = parts.front();
  // The size is checked first, so level[0] is read only when it is the sole character.
  if (level.size() != 1 || level[0] < '0' || level[0] > static_cast<char>('0' + kMaxLevel)) {
    return Fail(error, "trace level must be one digit 0-7, got \"" + level + "\" in \"" + text + "\"");
  }
  std::uint32_t settings = static_cast<std::uint32_t>(level[0] - '0');
  for (std::size_t i = 1; i < parts.size(); ++i) {
    if (parts[i].empty()) return Fail(error, "empty flag name in \"" + text + "\"");
    // A new name is registered at once and stays registered even if a later part makes the call
    // fail.
    const std::uint8_t index = FlagIndex(parts[i]);
    if (index == FlagRegistry::kNoIndex) return Fail(error, "no flag index left for \"" + parts[i] + "\"");
    // If CALLCHECKS has index 4, "5,CALLCHECKS" gives 5 | 16 = 21. Indices start at 4, so a flag
    // cannot alter the level bits.
    settings |= 1u << index;
  }
  // Reached only when every part was accepted; a failed call leaves the former settings in force.
  StoreSettings(settings);
  return true;
}

void ConfigureFromEnvironment() {
  const char* text = std::getenv("VCS_TRACE");
  if (text == nullptr) return;
  std::string error;
  // Malformed text is reported on stderr and loading goes on with the settings unchanged. A
  // variable that is set but empty counts as malformed, as it has no level digit.
  if (!Configure(text, &error)) std::fprintf(stderr, "VCS_TRACE ignored: %s\n", error.c_str());
}

namespace {
// Runs when the library is loaded, before anything in it can be called.
const bool g_configured_at_load = (ConfigureFromEnvironment(), true);
}  // namespace

}  // namespace trace_standin
