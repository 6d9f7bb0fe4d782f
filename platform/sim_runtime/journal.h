// The journal: the calls the runtime received, with their arguments and what they returned, in
// the order the calls were made. Recorded before a call returns; read from any thread. It
// keeps the most recent kCapacity calls and counts the older ones it dropped, so a runtime
// that runs for long (a host, a benchmark) does not grow without bound. Recording a call with
// a few identifiers and no other list costs no allocation: the journal is a ring made once,
// and such identifiers are kept in the entry's own room.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "host/hmi_variables.h"
#include "platform/sim_runtime/sim_runtime.h"

namespace sim::detail {

class Journal {
 public:
  static constexpr std::size_t kCapacity = 4096;
  static constexpr std::size_t kInlineIdentifiers = 4;

  // Numbers the entry, notes the time of the call and keeps it; returns its sequence number.
  // identifiers, when given, are the call's identifier arguments (rendered as IdentifierParts).
  // The entry is moved into the journal's ring, not copied.
  std::uint64_t Record(JournalEntry&& entry, const DynVar* identifiers = nullptr);
  // The same for a call without other arguments, written straight into the ring.
  std::uint64_t Record(Operation operation, std::uint32_t result, const DynVar* identifiers = nullptr);
  // The same with the arguments written by fill(entry) straight into the ring's slot, whose
  // lists come empty but keep their room (up to kKeptRoom elements), so that a call with a few
  // names or numbers records without allocating. fill runs under the journal's lock.
  template <class TFill>
  std::uint64_t Record(Operation operation, std::uint32_t result, TFill fill) {
    const auto calledAt = std::chrono::steady_clock::now();
    std::lock_guard lock(mutex_);
    JournalEntry& entry = Reuse(NextSlot(), operation, result, calledAt);
    fill(entry);
    return entry.sequence;
  }
  // The answer of the call with this sequence number is complete (ignored once dropped).
  void MarkAnswered(std::uint64_t sequence);
  // The call with this sequence number played a fault of this kind (ignored once dropped).
  void MarkPlayed(std::uint64_t sequence, Fault::Kind kind);
  std::vector<JournalEntry> Entries() const;
  std::uint64_t Dropped() const;
  void Clear();  // the entries and the dropped count

 private:
  // An entry as kept: up to kInlineIdentifiers identifier arguments given as a list are in
  // few, more of them in entry.identifiers.
  struct Kept {
    JournalEntry entry;
    std::array<std::array<std::uint32_t, 6>, kInlineIdentifiers> few{};
    std::size_t fewCount = 0;
  };
  static void KeepIdentifiers(Kept& kept, const DynVar& identifiers);
  static constexpr std::size_t kKeptRoom = 4;
  // The slot for the next entry, its former entry still in it. Requires mutex_.
  Kept& NextSlot();
  // The slot's entry made the next call's: numbered and timed, its lists emptied (a list of
  // more than kKeptRoom elements is freed). Requires mutex_.
  JournalEntry& Reuse(Kept& kept, Operation operation, std::uint32_t result,
                      std::chrono::steady_clock::time_point calledAt);
  static JournalEntry Copy(const Kept& kept);
  // The kept entry of the call with this sequence number; null once dropped. Requires mutex_.
  JournalEntry* Find(std::uint64_t sequence);

  mutable std::mutex mutex_;
  // guarded by mutex_: at most kCapacity entries; once full, the oldest (at oldest_) is replaced
  std::vector<Kept> ring_;
  std::size_t oldest_ = 0;            // guarded by mutex_
  std::uint64_t dropped_ = 0;         // guarded by mutex_
  std::uint64_t next_ = 0;            // guarded by mutex_; not reset by Clear, so numbers stay unique
};

// A journal entry for a call of the operation, its arguments still to be filled in.
inline JournalEntry CallOf(Operation operation) {
  JournalEntry entry;
  entry.operation = operation;
  return entry;
}

// Argument renderings shared by the services: identifiers as their six parts (an item that
// is not an identifier as six 0), texts as UTF-8 (a non-text item as ""), numbers as values.
std::vector<std::array<std::uint32_t, 6>> IdentifierParts(const DynVar& list);
std::array<std::uint32_t, 6> IdentifierPartsOf(const Variable* item);
std::vector<std::string> Texts(const DynVar& list);
std::vector<std::uint32_t> Numbers(const DynVar& list);
void AppendTexts(const DynVar& list, std::vector<std::string>& texts);
void AppendNumbers(const DynVar& list, std::vector<std::uint32_t>& numbers);
std::string TextOf(const Variable* value);

}  // namespace sim::detail
