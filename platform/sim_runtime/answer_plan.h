// How one answer goes out. Without a fault it is one call with every entry. The fault of the
// call can make it a failure result without entries, a null list, several parts (on one
// thread or each on another thread, in order, each after the one before has returned), a late
// answer or no answer at all (the reply is then kept until Reset or ReleaseUnanswered).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/sim_runtime/collection.h"
#include "platform/sim_runtime/journal.h"
#include "platform/sim_runtime/sim_runtime.h"
#include "platform/sim_runtime/strand.h"

namespace sim::detail {

class Engine;

// One call of the reply: entries [begin, end) of the answer, or a null list.
struct AnswerPart {
  std::uint32_t result = 0;
  bool nullList = false;
  std::size_t begin = 0;
  std::size_t end = 0;
  std::uint32_t moreFollows = 0;
  std::optional<std::uint32_t> announced;  // the entry count the list claims, when not its own
  bool endAtClaim = false;                  // the list's end lies at that count (Fault::endAtClaim)
};

// What makes the calls of one answer: its entries and the reply it holds, in one object shared
// by the answer's steps, given back when the last of them has run.
class AnswerDelivery {
 public:
  virtual ~AnswerDelivery() = default;
  virtual void Deliver(const AnswerPart& part) = 0;
};
using DeliverPart = std::shared_ptr<AnswerDelivery>;

// A delivery that calls deliver(part); deliver owns what the answer needs (it may be move-only).
template <class TDeliver>
DeliverPart MakeDelivery(TDeliver deliver) {
  class Delivery final : public AnswerDelivery {
   public:
    explicit Delivery(TDeliver&& d) : deliver_(std::move(d)) {}
    void Deliver(const AnswerPart& part) override { deliver_(part); }

   private:
    TDeliver deliver_;
  };
  return std::make_shared<Delivery>(std::move(deliver));
}

// How many parts an answer has under the fault, and part index of them (worked out one at a
// time, so that an answer in one part costs no list of parts).
std::size_t PartCount(const std::optional<Fault>& fault);
AnswerPart PartOf(const std::optional<Fault>& fault, std::size_t entryCount, std::size_t index);

// Posts the parts onto the strand, after the steps already there. With a journal, the entry of
// the call (number call) learns when the last part is handed over.
void PostAnswer(Strand& strand, const std::optional<Fault>& fault, std::size_t entryCount, DeliverPart deliver,
                Journal* journal = nullptr, std::uint64_t call = 0);

// The answer of one request on a strand of its own; deliver is parked instead when the fault
// says never to answer.
void SendAnswer(Engine& engine, const std::optional<Fault>& fault, std::size_t entryCount, DeliverPart deliver,
                std::uint64_t call);

bool IsKind(const std::optional<Fault>& fault, Fault::Kind kind);

// The list one call of an answer passes: a new TImplementation entry for each of the part's
// items, or no list at all for a null-list part. The items are moved into their entries: the
// parts of an answer cover each item once.
template <class TImplementation, class TEntry, class TItem>
Ref<Collection<TEntry>> PartList(std::vector<TItem>& items, const AnswerPart& part) {
  if (part.nullList) return Ref<Collection<TEntry>>();
  Ref<Collection<TEntry>> list = MakeCollection<TEntry>(
      items.data() + part.begin, items.data() + part.end,
      [](TItem& item) { return MakeRef<TImplementation>(std::move(item)); });
  if (part.announced) list->Announce(*part.announced, part.endAtClaim);
  return list;
}

}  // namespace sim::detail
