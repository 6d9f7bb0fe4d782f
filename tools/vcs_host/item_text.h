// How a person names a connection or a system on the host's command line: either a full
// name ("PLANT1::PRESS_PLC", "PLANT1") or a REF text of six decimal parts ("1.20.3.0.0.0").
// Pure text, no framework values; the variant builder turns an ItemText into an SREF.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace vcs_host {

using RefParts = std::array<std::uint32_t, 6>;

struct ItemText {
  std::optional<RefParts> ref;  // set for a REF text
  std::string name;             // set otherwise

  bool operator==(const ItemText&) const = default;
};

// A REF text when the word is six dot-separated decimal numbers, a name otherwise.
// nullopt (with *error) for an empty word or a REF-like text with a part out of range.
std::optional<ItemText> ParseItemText(const std::string& word, std::string* error);

std::string RefText(const RefParts& parts);  // "a.b.c.d.e.f"
std::string ItemDisplayText(const ItemText& item);

}  // namespace vcs_host
