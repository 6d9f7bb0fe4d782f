/*
 * Reads and writes numbers and six-part REFs as decimal text; ParseRefText splits at the dots and
 * leaves each part to ParseUInt32, which also refuses empty parts.
 */
#include "platform/framework_core/value_text.h"

namespace cf_core_standin {

std::optional<std::uint32_t> ParseUInt32(std::wstring_view text) {
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const wchar_t c : text) {
    if (c < L'0' || c > L'9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - L'0');
    // Checking after every digit keeps the 64-bit value from wrapping on long input; 4294967296 is
    // refused at its last digit.
    if (value > 0xFFFFFFFFu) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

std::optional<CFREFDATA> ParseRefText(std::wstring_view text) {
  CFREFDATA ref{};
  for (int index = 0; index < 6; ++index) {
    const std::size_t dot = text.find(L'.');
    const bool last = index == 5;
    // Parts 0 to 4 need a dot behind them and part 5 must have none, so "1.2.3" fails at index 2
    // and a seventh part at index 5.
    if (last != (dot == std::wstring_view::npos)) return std::nullopt;
    const auto part = ParseUInt32(text.substr(0, dot));
    if (!part) return std::nullopt;
    ref.part[index] = *part;
    if (!last) text.remove_prefix(dot + 1);
  }
  return ref;
}

std::wstring FormatRefText(const CFREFDATA& ref) {
  std::wstring text;
  for (int index = 0; index < 6; ++index) {
    if (index > 0) text += L'.';
    text += std::to_wstring(ref.part[index]);
  }
  return text;
}

}  // namespace cf_core_standin
