/*
 * Sorts a typed word into a numeric REF or a name, and turns either back into text. Six all-digit
 * parts between dots make a REF; other non-empty words, such as "1.2.3", stay names.
 */
#include "tools/vcs_host/item_text.h"

#include <cctype>
#include <vector>

namespace vcs_host {

namespace {

std::vector<std::string> SplitDots(const std::string& word) {
  // Starting with one part keeps empty ones: "1..2" gives "1", "" and "2", and AllDigits then
  // refuses the "".
  std::vector<std::string> parts(1);
  for (char c : word) {
    if (c == '.') {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

bool AllDigits(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (std::isdigit(static_cast<unsigned char>(c)) == 0) return false;
  }
  return true;
}

}  // namespace

std::optional<ItemText> ParseItemText(const std::string& word, std::string* error) {
  if (word.empty()) {
    *error = "an empty connection or system name";
    return std::nullopt;
  }
  const std::vector<std::string> parts = SplitDots(word);
  bool refLike = parts.size() == 6;
  for (const std::string& part : parts) refLike = refLike && AllDigits(part);
  if (!refLike) return ItemText{std::nullopt, word};
  RefParts ref{};
  for (std::size_t i = 0; i < ref.size(); ++i) {
    const std::string& part = parts[i];
    // The length test runs first so that std::stoull cannot throw on a huge number; ten digits can
    // still be too many, as in 4294967296. Leading zeros count towards the length.
    if (part.size() > 10 || std::stoull(part) > 0xFFFFFFFFull) {
      *error = "REF part " + std::to_string(i) + " of \"" + word + "\" does not fit 32 bits";
      return std::nullopt;
    }
    ref[i] = static_cast<std::uint32_t>(std::stoull(part));
  }
  return ItemText{ref, {}};
}

std::string RefText(const RefParts& parts) {
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i != 0) text += '.';
    text += std::to_string(parts[i]);
  }
  return text;
}

std::string ItemDisplayText(const ItemText& item) { return item.ref ? RefText(*item.ref) : item.name; }

}  // namespace vcs_host
