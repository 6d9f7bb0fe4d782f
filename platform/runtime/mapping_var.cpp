// The map value: key and value copies in the order keys were first set. Keys compare with
// the values' own equality, so a key of another type is another key.
#include <algorithm>
#include <typeinfo>
#include <unordered_map>

#include "host/hmi_variables.h"
#include "platform/runtime/same_type.h"

namespace {

MappingVar::Entry CopyEntry(const MappingVar::Entry& entry) {
  return {std::unique_ptr<Variable>(entry.first->clone()), std::unique_ptr<Variable>(entry.second->clone())};
}

bool EqualEntries(const MappingVar::Entry& a, const MappingVar::Entry& b) {
  return *a.first == *b.first && *a.second == *b.second;
}

// Asks for exactly TextVar, matching the equality of values, which also requires the same dynamic
// type.
const TextVar* AsText(const Variable& value) {
  return typeid(value) == typeid(TextVar) ? static_cast<const TextVar*>(&value) : nullptr;
}

}  // namespace

// Finds text keys without a scan: maps the UTF-8 bytes of each to its index in entries_. Keys of
// other types are not listed here.
struct MappingVar::TextKeys {
  std::unordered_map<std::string, std::size_t> positions;
};

MappingVar::MappingVar() : textKeys_(std::make_unique<TextKeys>()) {}

// The index can be copied as it stands because it holds positions, not pointers, and the entries
// are cloned in the same order.
MappingVar::MappingVar(const MappingVar& other)
    : Variable(other), textKeys_(std::make_unique<TextKeys>(*other.textKeys_)) {
  entries_.reserve(other.entries_.size());
  for (const Entry& entry : other.entries_) entries_.push_back(CopyEntry(entry));
}

MappingVar& MappingVar::operator=(const MappingVar& other) {
  if (this != &other) {
    // Entries and index are replaced together, and only after the whole copy has succeeded; one
    // without the other would make Find return wrong entries.
    MappingVar copy(other);
    entries_ = std::move(copy.entries_);
    textKeys_ = std::move(copy.textKeys_);
  }
  return *this;
}

MappingVar::~MappingVar() = default;

// Equal when both hold the same pairs in the same order.
bool MappingVar::operator==(const Variable& other) const {
  const MappingVar* same = hmi_standin::AsSameType(*this, other);
  return same != nullptr && std::equal(entries_.begin(), entries_.end(), same->entries_.begin(),
                                       same->entries_.end(), EqualEntries);
}

MappingVar* MappingVar::clone() const { return new MappingVar(*this); }

// A text key is looked up in the index alone; other keys are compared with the entries one by one.
// The pointer returned is good only until entries_ grows.
MappingVar::Entry* MappingVar::Find(const Variable& key) {
  if (const auto* text = AsText(key)) {
    const auto known = textKeys_->positions.find(text->utf8());
    return known == textKeys_->positions.end() ? nullptr : &entries_[known->second];
  }
  const auto present =
      std::find_if(entries_.begin(), entries_.end(), [&key](const Entry& entry) { return *entry.first == key; });
  return present == entries_.end() ? nullptr : &*present;
}

void MappingVar::setAt(const Variable& key, const Variable& value) {
  if (Entry* present = Find(key)) {
    // A key set again keeps its place and its first key copy. The new value is cloned before the
    // old one is destroyed, so value may be the very one stored here.
    present->second.reset(value.clone());
    return;
  }
  // Must come before the append, while size() is still the new entry's index: with two entries
  // present, the new key gets position 2.
  if (const auto* text = AsText(key)) textKeys_->positions.emplace(text->utf8(), entries_.size());
  entries_.emplace_back(key.clone(), value.clone());
}

std::uint32_t MappingVar::size() const { return static_cast<std::uint32_t>(entries_.size()); }
