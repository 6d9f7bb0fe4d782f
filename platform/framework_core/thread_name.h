// Naming the calling thread, as the operating system shows it.
#pragma once

#include <string>

#include "host/cf_types.h"

namespace cf_core_standin {

// The UTF-8 form of name cut to the 15 bytes the system keeps (never inside a character);
// empty for a null name or one that cannot be encoded.
std::string SystemThreadName(CFSTR name);

// Names the calling thread; an empty name changes nothing.
void NameCurrentThread(const std::string& systemName);

}  // namespace cf_core_standin
