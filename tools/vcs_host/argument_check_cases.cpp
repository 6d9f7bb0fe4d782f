/*
 * Keeps the table of malformed calls and looks up an entry by its command word. A new check needs
 * a row here to be found by word, besides the code that makes its call.
 */
#include "tools/vcs_host/argument_check_cases.h"

#include "host/cf_types.h"

namespace vcs_host {

// Built on the first call and kept until the program ends, so references and pointers into it stay
// valid.
const std::vector<ArgumentCheckCase>& ArgumentCheckCases() {
  // The code does not follow from the kind of fault: a null connection expects
  // CF_R_INVALID_ARGUMENTS, yet a null REF expects CF_R_INVALID_POINTER.
  static const std::vector<ArgumentCheckCase> cases = {
      {ArgumentCheck::kReadNotArray, "read-not-array", "read with one SREF instead of an array of them",
       CF_R_INVALID_ARGUMENTS},
      {ArgumentCheck::kReadNotConnections, "read-not-connections", "read with an array of numbers (type 0x2008)",
       CF_R_INVALID_ARGUMENTS},
      {ArgumentCheck::kReadNullArray, "read-null-array", "read with type 0x2034 but no array", CF_R_INVALID_ARGUMENTS},
      {ArgumentCheck::kFindNullCallback, "find-null-callback", "find without a callback", CF_R_INVALID_POINTER},
      {ArgumentCheck::kStatusNullCallback, "status-null-callback", "status without a callback", CF_R_INVALID_POINTER},
      {ArgumentCheck::kModeNullCallback, "mode-null-callback", "enable without a callback", CF_R_INVALID_POINTER},
      {ArgumentCheck::kAddressNullId, "address-null-id", "address without a connection", CF_R_INVALID_ARGUMENTS},
      {ArgumentCheck::kAddressNullRef, "address-null-ref", "address of the null REF 0.0.0.0.0.0",
       CF_R_INVALID_POINTER},
      {ArgumentCheck::kParamsNotArray, "params-not-array", "params with a single key instead of an array",
       CF_R_INVALID_ARGUMENTS},
      {ArgumentCheck::kSubscribeNullCallback, "subscribe-null-callback", "subscribe without a notification callback",
       CF_R_INVALID_POINTER},
      {ArgumentCheck::kSubscribeNullHandle, "subscribe-null-handle", "subscribe without a place for the handle",
       CF_R_INVALID_POINTER},
  };
  return cases;
}

// The match is exact, case included: "read-null-array" finds its row, "Read-null-array" gives
// null. The table owns the entry returned.
const ArgumentCheckCase* FindArgumentCheck(const std::string& word) {
  for (const ArgumentCheckCase& entry : ArgumentCheckCases()) {
    if (entry.word == word) return &entry;
  }
  return nullptr;
}

}  // namespace vcs_host
