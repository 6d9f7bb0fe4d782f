// The deliberately malformed calls of the "check" verb: each breaks one argument check of
// the connection source so that a client writer sees which code and trace it gives.
// Pure list; the session makes the calls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vcs_host {

enum class ArgumentCheck {
  kReadNotArray,
  kReadNotConnections,
  kReadNullArray,
  kFindNullCallback,
  kStatusNullCallback,
  kModeNullCallback,
  kAddressNullId,
  kAddressNullRef,
  kParamsNotArray,
  kSubscribeNullCallback,
  kSubscribeNullHandle,
};

struct ArgumentCheckCase {
  ArgumentCheck check;
  std::string word;         // as typed after "check"
  std::string description;  // what is wrong with the call
  std::uint32_t expected;   // the code the component returns
};

const std::vector<ArgumentCheckCase>& ArgumentCheckCases();
const ArgumentCheckCase* FindArgumentCheck(const std::string& word);

}  // namespace vcs_host
