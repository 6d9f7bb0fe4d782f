// Control of the stand-in trace library, for tests and the host program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace trace_standin {

// The settings word of every engine: bits 0-2 the level, bit n the flag with index n.
void SetSettings(std::uint32_t settings);
std::uint32_t Settings();

// Parses "LEVEL[,FLAG...]" (for example "5,CALLCHECKS" or "3"), registering flags as needed,
// and sets the settings word. false with *error set when the text is malformed.
bool Configure(const std::string& text, std::string* error);
// Configures from the environment variable VCS_TRACE when set; called at library load.
void ConfigureFromEnvironment();

// The index of a flag name (registering it when new); bit (1 << index) switches it on.
std::uint8_t FlagIndex(const std::string& name);

// Whether written messages go to stderr (on by default).
void SetStderrOutput(bool enabled);

struct CapturedMessage {
  std::uint32_t mask = 0;
  std::string format;               // the text passed to trace_engine_write
  std::vector<std::string> params;  // each parameter rendered as text (numbers in decimal)
  std::vector<std::uint32_t> kinds;  // each parameter's record kind (TRACE_PARAM_...)
  std::uint8_t count = 0;
  std::string text;                 // the final text after substitution
};

// While a Capture lives, every written message is also recorded here. A capture may be
// created on one thread while messages are written on others; its methods may be called
// from any thread.
class Capture {
 public:
  Capture();
  ~Capture();
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;

  std::vector<CapturedMessage> Messages() const;
  std::vector<std::string> Texts() const;
  void Clear();

 private:
  std::vector<CapturedMessage> messages_;  // guarded by the library's output mutex
};

}  // namespace trace_standin
