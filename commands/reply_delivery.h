// Turning a runtime answer into the variants of a client completion, and handing them over.
// A column set adds kVariantOrder to what the walk needs: the columns in the order of the
// completion's variants after the result.
#pragma once

#include <array>
#include <cstddef>

#include "commands/callback_channel.h"
#include "commands/command_results.h"
#include "commands/reply_walk.h"

namespace HmiGfx {

// variants[0] = result (type 8; the runtime's 9 mapped). A success result adds the columns, each in its variant
// (0x2000 | element type); a failure leaves the others empty. An answer whose rows cannot be
// made is such a failure (WalkReplyLists).
template <class TEntry, class TColumns, std::size_t kVariants>
void FillReplyVariants(std::array<CCfVariant, kVariants>& variants, CFRESULT result, const ReplyLists<TEntry>& lists,
                       const NamesMap& names, const UnresolvedNamesMap& unresolved, const TColumns& columns) {
  static_assert(kVariants == TColumns::kCount + 1);
  if (RuntimeFailed(result)) {
    variants[0] = CCfVariant(FailureAsGiven(result));
    return;
  }
  std::array<CCfSafeArray, TColumns::kCount> arrays;
  const CFRESULT walked = WalkReplyLists(lists, names, unresolved, columns, arrays);
  variants[0] = CCfVariant(CF_FAILED(walked) ? walked : result);
  if (CF_FAILED(walked)) return;
  for (std::size_t v = 0; v < TColumns::kCount; ++v) variants[v + 1].AttachArray(arrays[TColumns::kVariantOrder[v]]);
}

// A failure result goes to the client as it is (the runtime's 9 mapped), through
// ReportFailure; a success becomes the reply's rows, handed over through a lambda command.
template <class TTraits, class TEntry, class TColumns>
void DeliverReply(const CCallbackChannel<TTraits>& channel, CFRESULT result, const ReplyLists<TEntry>& lists,
                  const NamesMap& names, const UnresolvedNamesMap& unresolved, const TColumns& columns) {
  if (RuntimeFailed(result)) {
    channel.ReportFailure(FailureAsGiven(result));
    return;
  }
  typename CCallbackChannel<TTraits>::Variants variants;
  FillReplyVariants(variants, result, lists, names, unresolved, columns);
  const CFRESULT built = variants[0].ToUInt32();
  if (CF_FAILED(built)) {
    channel.ReportFailure(built);
    return;
  }
  channel.HandOver(variants);
}

}  // namespace HmiGfx
