// Framework values as short texts, so that a test compares a whole completion at a glance:
//   empty | u4:7 | i4:7 | str:"text" | str:null | ref:1.20.1.0.0.0 | sref:1.20.1.0.0.0 |
//   sref:name="X" | arrays by element type: U4[0, 5]  STR["a", null]  SREF[1.20.1.0.0.0]
//   VAR[u4:1, empty]
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "host/cf_types.h"
#include "tests/commands/recording_callbacks.h"

namespace HmiGfx::Testing {

std::string Describe(const CFVARIANT& value);
std::vector<std::string> Describe(const Completion& completion);

// "u4:<code>", for expectations.
std::string U4(std::uint32_t value);
// A REF as the text of its six parts, for expectations: "1.20.1.0.0.0".
std::string RefText(const std::array<std::uint32_t, 6>& parts);

}  // namespace HmiGfx::Testing
