#include "platform/sim_runtime/answer_plan.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/sim_runtime/engine.h"

namespace sim::detail {

bool IsKind(const std::optional<Fault>& fault, Fault::Kind kind) { return fault.has_value() && fault->kind == kind; }

namespace {

bool Announces(const std::optional<Fault>& fault) {
  return IsKind(fault, Fault::Kind::kAnnounceMore) || IsKind(fault, Fault::Kind::kAnnounceFewer);
}

// What a list of size entries claims under an announce fault.
std::uint32_t AnnouncedCount(const Fault& fault, std::size_t size) {
  constexpr std::uint64_t kMost = 0xFFFFFFFFu;
  if (fault.kind == Fault::Kind::kAnnounceMore) return static_cast<std::uint32_t>(std::min(kMost, size + std::uint64_t{fault.announce}));
  return static_cast<std::uint32_t>(size - std::min<std::uint64_t>(size, fault.announce));
}

}  // namespace

std::size_t PartCount(const std::optional<Fault>& fault) {
  if (!IsKind(fault, Fault::Kind::kParts) && !IsKind(fault, Fault::Kind::kPartsFromThreads) && !Announces(fault)) {
    return 1;
  }
  return std::max<std::uint32_t>(fault->parts, 1);
}

AnswerPart PartOf(const std::optional<Fault>& fault, std::size_t entryCount, std::size_t index) {
  if (IsKind(fault, Fault::Kind::kFailResult)) return AnswerPart{fault->code, false, 0, 0, 0, std::nullopt};
  if (IsKind(fault, Fault::Kind::kNullList)) return AnswerPart{0, true, 0, 0, 0, std::nullopt};
  // Entries spread evenly over the parts; with fewer entries than parts some parts are empty.
  const std::size_t count = PartCount(fault);
  const std::uint32_t moreFollows = index + 1 < count ? 1 : 0;
  AnswerPart part{0, false, index * entryCount / count, (index + 1) * entryCount / count, moreFollows, std::nullopt};
  if (Announces(fault)) {
    part.announced = AnnouncedCount(*fault, part.end - part.begin);
    part.endAtClaim = fault->endAtClaim;
  }
  return part;
}

void PostAnswer(Strand& strand, const std::optional<Fault>& fault, std::size_t entryCount, DeliverPart deliver,
                Journal* journal, std::uint64_t call) {
  const bool late = IsKind(fault, Fault::Kind::kLate);
  const bool fromThreads = IsKind(fault, Fault::Kind::kPartsFromThreads);
  const auto due = RuntimePool::Clock::now() + (late ? fault->delay : std::chrono::milliseconds(0));
  const std::size_t parts = PartCount(fault);
  for (std::size_t index = 0; index < parts; ++index) {
    const AnswerPart part = PartOf(fault, entryCount, index);
    Step step;
    // The last step takes the delivery over, so that it is given back where the answer ends.
    // Timed before the last part is handed over, not after: the caller may end its request
    // inside that part, and whoever learns of the end from the caller must find the call timed.
    step.run = [deliver = index + 1 < parts ? deliver : std::move(deliver), part, journal, call] {
      if (journal != nullptr && part.moreFollows == 0) journal->MarkAnswered(call);
      deliver->Deliver(part);
    };
    step.due = due;
    step.otherThread = fromThreads && index > 0;
    strand.Post(std::move(step));
  }
}

void SendAnswer(Engine& engine, const std::optional<Fault>& fault, std::size_t entryCount, DeliverPart deliver,
                std::uint64_t call) {
  if (IsKind(fault, Fault::Kind::kNeverAnswer)) {
    engine.Park(std::move(deliver));
    return;
  }
  // The journal lives as long as the engine, which outlives its strands.
  PostAnswer(*engine.NewStrand(), fault, entryCount, std::move(deliver), &engine.Records(), call);
}

}  // namespace sim::detail
