// A completion as a person reads it: a short header (operation, callback, thread, overall
// result as hex and name) and a table of rows; the properties of a read row follow on an
// indented line.
#pragma once

#include <string>

#include "tools/vcs_host/completion.h"

namespace vcs_host {

std::string CompletionText(const Completion& completion);
// One value for a table cell or property: status and enabled values get their meaning.
std::string FieldText(const FieldValue& value, std::uint32_t propertyKey = 0);

}  // namespace vcs_host
