// The runtime's entry point and its error texts.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "host/hmi_interfaces.h"
#include "host/host_api.h"

class HOST_API CHmiRuntime {
 public:
  // On success *out holds the interface with one reference for the caller. A success
  // result with *out null means the runtime has no such service now.
  static std::uint32_t GetInterface(const UuidVar& interfaceId, Hmi::IHmiUnknown** out);
};

namespace Hmi {

class CharString {
 public:
  CharString() = default;
  explicit CharString(std::string text) : text_(std::move(text)) {}
  const char* c_str() const { return text_.c_str(); }

 private:
  std::string text_;
};

class HOST_API ErrorText {
 public:
  static CharString getDescription(std::uint32_t code, bool withCode);
};

}  // namespace Hmi
