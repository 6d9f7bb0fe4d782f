/*
 * Keeps a bounded, numbered history of calls in a ring of reused slots, and turns list arguments
 * into plain values that can be stored. Both Record functions take a slot from NextSlot, stamp it
 * with the next sequence number and return that number. The caller later hands the number to
 * MarkAnswered or MarkPlayed, which reach the slot through Find. Entries rebuilds complete copies,
 * oldest first. The ring, its oldest position and its counters are shared state under one mutex,
 * so the private helpers that touch them rely on the caller holding it.
 */
#include "platform/sim_runtime/journal.h"

#include <utility>

namespace sim::detail {

// Four identifiers fit in few, while five go to entry.identifiers as a whole; a list is never
// split between the two.
void Journal::KeepIdentifiers(Kept& kept, const DynVar& identifiers) {
  kept.fewCount = 0;
  if (identifiers.size() > kInlineIdentifiers) {
    kept.entry.identifiers = IdentifierParts(identifiers);
    return;
  }
  for (auto it = identifiers.cbegin(); it != identifiers.cend(); ++it) {
    kept.few[kept.fewCount++] = IdentifierPartsOf(it->get());
  }
}

JournalEntry Journal::Copy(const Kept& kept) {
  JournalEntry entry = kept.entry;
  // With fewCount at 0, whatever entry.identifiers holds stands as it is, so a reused slot must
  // have had that list emptied.
  if (kept.fewCount > 0) entry.identifiers.assign(kept.few.begin(), kept.few.begin() + kept.fewCount);
  return entry;
}

// The reference is good only while the lock is held, because a later call may take over the same
// slot.
Journal::Kept& Journal::NextSlot() {
  if (ring_.capacity() == 0) ring_.reserve(kCapacity);  // once: the ring never moves afterwards
  Kept* kept = nullptr;
  if (ring_.size() < kCapacity) {
    kept = &ring_.emplace_back();
  } else {
    // The oldest entry is replaced in place; what it held (lists of some calls) goes with it.
    kept = &ring_[oldest_];
    oldest_ = (oldest_ + 1) % kCapacity;
    ++dropped_;
  }
  kept->fewCount = 0;
  return *kept;
}

// The time is read before waiting for the lock, so a wait here counts towards answeredAfter.
std::uint64_t Journal::Record(JournalEntry&& entry, const DynVar* identifiers) {
  const auto calledAt = std::chrono::steady_clock::now();
  std::lock_guard lock(mutex_);
  Kept& kept = NextSlot();
  entry.sequence = next_++;
  entry.calledAt = calledAt;
  kept.entry = std::move(entry);
  if (identifiers != nullptr) KeepIdentifiers(kept, *identifiers);
  return kept.entry.sequence;
}

namespace {

// Empties a list of the slot; a long one is freed instead, so that the ring does not keep the
// room of the largest calls it saw.
template <class TList>
void Empty(TList& list, std::size_t keptRoom) {
  if (list.capacity() > keptRoom) {
    TList().swap(list);
  } else {
    list.clear();
  }
}

}  // namespace

JournalEntry& Journal::Reuse(Kept& kept, Operation operation, std::uint32_t result,
                             std::chrono::steady_clock::time_point calledAt) {
  JournalEntry& entry = kept.entry;
  Empty(entry.identifiers, kKeptRoom);
  Empty(entry.names, kKeptRoom);
  Empty(entry.kinds, kKeptRoom);
  Empty(entry.systems, kKeptRoom);
  Empty(entry.parameters, kKeptRoom);
  // The limit is the capacity of a fresh string, so text that outgrew it gives its memory back.
  Empty(entry.text, std::string().capacity());
  entry.operation = operation;
  entry.result = result;
  entry.sequence = next_++;
  entry.calledAt = calledAt;
  // Both marks belong to the slot's former call and would otherwise show up on this one.
  entry.answeredAfter.reset();
  entry.played.reset();
  return entry;
}

std::uint64_t Journal::Record(Operation operation, std::uint32_t result, const DynVar* identifiers) {
  const auto calledAt = std::chrono::steady_clock::now();
  std::lock_guard lock(mutex_);
  Kept& kept = NextSlot();
  JournalEntry& entry = Reuse(kept, operation, result, calledAt);
  if (identifiers != nullptr) KeepIdentifiers(kept, *identifiers);
  return entry.sequence;
}

// Sequence numbers in the ring are consecutive, so the distance from the oldest gives the slot.
// After 5000 calls without a Clear, the oldest is 904 at slot 904; number 4999 is 4095 further on
// and wraps to slot 903.
JournalEntry* Journal::Find(std::uint64_t sequence) {
  if (ring_.empty()) return nullptr;
  const std::uint64_t first = ring_[oldest_].entry.sequence;
  if (sequence < first || sequence - first >= ring_.size()) return nullptr;
  return &ring_[(oldest_ + (sequence - first)) % kCapacity].entry;
}

void Journal::MarkAnswered(std::uint64_t sequence) {
  const auto now = std::chrono::steady_clock::now();
  std::lock_guard lock(mutex_);
  if (JournalEntry* entry = Find(sequence)) {
    entry->answeredAfter = std::chrono::duration_cast<std::chrono::microseconds>(now - entry->calledAt);
  }
}

void Journal::MarkPlayed(std::uint64_t sequence, Fault::Kind kind) {
  std::lock_guard lock(mutex_);
  if (JournalEntry* entry = Find(sequence)) entry->played = kind;
}

std::vector<JournalEntry> Journal::Entries() const {
  std::lock_guard lock(mutex_);
  std::vector<JournalEntry> entries;
  entries.reserve(ring_.size());
  for (std::size_t i = 0; i < ring_.size(); ++i) entries.push_back(Copy(ring_[(oldest_ + i) % ring_.size()]));
  return entries;
}

std::uint64_t Journal::Dropped() const {
  std::lock_guard lock(mutex_);
  return dropped_;
}

// Numbering goes on, so a late mark for a cleared call falls below the first kept number and is
// ignored.
void Journal::Clear() {
  std::lock_guard lock(mutex_);
  ring_.clear();  // keeps the ring's room
  oldest_ = 0;
  dropped_ = 0;
}

std::vector<std::array<std::uint32_t, 6>> IdentifierParts(const DynVar& list) {
  std::vector<std::array<std::uint32_t, 6>> parts;
  for (auto it = list.cbegin(); it != list.cend(); ++it) parts.push_back(IdentifierPartsOf(it->get()));
  return parts;
}

// The cast also yields null for a null item, which therefore gives six zeros.
std::array<std::uint32_t, 6> IdentifierPartsOf(const Variable* item) {
  const auto* identifier = dynamic_cast<const PerixIdentifierVar*>(item);
  return identifier != nullptr ? identifier->parts() : std::array<std::uint32_t, 6>{};
}

std::string TextOf(const Variable* value) {
  const auto* text = dynamic_cast<const TextVar*>(value);
  return text != nullptr ? text->utf8() : std::string();
}

std::vector<std::string> Texts(const DynVar& list) {
  std::vector<std::string> texts;
  AppendTexts(list, texts);
  return texts;
}

void AppendTexts(const DynVar& list, std::vector<std::string>& texts) {
  for (auto it = list.cbegin(); it != list.cend(); ++it) texts.push_back(TextOf(it->get()));
}

std::vector<std::uint32_t> Numbers(const DynVar& list) {
  std::vector<std::uint32_t> numbers;
  AppendNumbers(list, numbers);
  return numbers;
}

// Each item adds exactly one number, 0 if it is neither kind, so results keep the list's
// positions.
void AppendNumbers(const DynVar& list, std::vector<std::uint32_t>& numbers) {
  for (auto it = list.cbegin(); it != list.cend(); ++it) {
    if (const auto* number = dynamic_cast<const UIntegerVar*>(it->get())) {
      numbers.push_back(number->value());
    } else if (const auto* identifier = dynamic_cast<const PerixIdentifierVar*>(it->get())) {
      numbers.push_back(identifier->part(0));
    } else {
      numbers.push_back(0);
    }
  }
}

}  // namespace sim::detail
