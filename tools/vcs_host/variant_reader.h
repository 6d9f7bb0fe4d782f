// Reads the framework values that the module's callbacks receive into plain host data,
// during the call (the variants belong to the caller). Arrays are read element by element
// through the framework core, so a wrongly built array shows as a remark, not a crash.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/cf_types.h"
#include "tools/vcs_host/completion.h"

namespace vcs_host {

FieldValue ReadValue(const CFVARIANT& value);

// The elements of a one-dimensional array variant, each as a FieldValue; nullopt (with
// *remark) for a variant that is not an array or cannot be read. An empty variant gives
// nullopt and no remark.
std::optional<std::vector<FieldValue>> ReadArray(const CFVARIANT& value, std::string* remark);

// Array of SREFs: the REF of each element (none when the element holds no REF).
std::optional<std::vector<std::optional<RefParts>>> ReadRefArray(const CFVARIANT& value, std::string* remark);
// Array of strings: each text (none for an element without a string).
std::optional<std::vector<std::optional<std::string>>> ReadNameArray(const CFVARIANT& value, std::string* remark);
// Array of variants whose elements are themselves arrays (the read result's properties).
std::optional<std::vector<std::vector<FieldValue>>> ReadNestedArray(const CFVARIANT& value, std::string* remark);

}  // namespace vcs_host
