// Turns the variants of one module callback into a Completion: the overall result and one
// row per array element. Called inside the callback, on whatever thread the module uses.
#pragma once

#include "host/cf_types.h"
#include "tools/vcs_host/completion.h"

namespace vcs_host {

struct CompletionContext {
  CompletionKind kind;
  std::string operation;
  std::string callback;
  std::string thread;
};

Completion DecodeRead(const CompletionContext& context, const CFVARIANT& result, const CFVARIANT& connections,
                      const CFVARIANT& names, const CFVARIANT& keys, const CFVARIANT& values, const CFVARIANT& codes);
// Status reads and notifications: one value per row.
Completion DecodeValued(const CompletionContext& context, const CFVARIANT& result, const CFVARIANT& connections,
                        const CFVARIANT& names, const CFVARIANT& values, const CFVARIANT& codes);
// Mode, address and parameter changes.
Completion DecodeChange(const CompletionContext& context, const CFVARIANT& result, const CFVARIANT& connections,
                        const CFVARIANT& names, const CFVARIANT& codes);

}  // namespace vcs_host
