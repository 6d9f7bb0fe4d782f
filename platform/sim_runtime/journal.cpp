#include "platform/sim_runtime/journal.h"

#include <optional>
#include <utility>

namespace sim::detail {

std::uint64_t Journal::Record(JournalEntry entry) {
  std::optional<JournalEntry> droppedEntry;  // freed after the lock is released; no allocation while empty
  entry.calledAt = std::chrono::steady_clock::now();
  std::lock_guard lock(mutex_);
  entry.sequence = next_++;
  if (entries_.size() == kCapacity) {
    droppedEntry.emplace(std::move(entries_.front()));
    entries_.pop_front();
    ++dropped_;
  }
  entries_.push_back(std::move(entry));
  return next_ - 1;
}

void Journal::MarkAnswered(std::uint64_t sequence) {
  const auto now = std::chrono::steady_clock::now();
  std::lock_guard lock(mutex_);
  if (entries_.empty() || sequence < entries_.front().sequence || sequence > entries_.back().sequence) return;
  JournalEntry& entry = entries_[sequence - entries_.front().sequence];
  entry.answeredAfter = std::chrono::duration_cast<std::chrono::microseconds>(now - entry.calledAt);
}

std::vector<JournalEntry> Journal::Entries() const {
  std::lock_guard lock(mutex_);
  return {entries_.begin(), entries_.end()};
}

std::uint64_t Journal::Dropped() const {
  std::lock_guard lock(mutex_);
  return dropped_;
}

void Journal::Clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
  dropped_ = 0;
}

std::vector<std::array<std::uint32_t, 6>> IdentifierParts(const DynVar& list) {
  std::vector<std::array<std::uint32_t, 6>> parts;
  for (auto it = list.cbegin(); it != list.cend(); ++it) {
    const auto* identifier = dynamic_cast<const PerixIdentifierVar*>(it->get());
    parts.push_back(identifier != nullptr ? identifier->parts() : std::array<std::uint32_t, 6>{});
  }
  return parts;
}

std::string TextOf(const Variable* value) {
  const auto* text = dynamic_cast<const TextVar*>(value);
  return text != nullptr ? text->utf8() : std::string();
}

std::vector<std::string> Texts(const DynVar& list) {
  std::vector<std::string> texts;
  for (auto it = list.cbegin(); it != list.cend(); ++it) texts.push_back(TextOf(it->get()));
  return texts;
}

std::vector<std::uint32_t> Numbers(const DynVar& list) {
  std::vector<std::uint32_t> numbers;
  for (auto it = list.cbegin(); it != list.cend(); ++it) {
    if (const auto* number = dynamic_cast<const UIntegerVar*>(it->get())) {
      numbers.push_back(number->value());
    } else if (const auto* identifier = dynamic_cast<const PerixIdentifierVar*>(it->get())) {
      numbers.push_back(identifier->part(0));
    } else {
      numbers.push_back(0);
    }
  }
  return numbers;
}

}  // namespace sim::detail
