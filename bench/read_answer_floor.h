// The floor of a read answer of n rows: five one-dimensional arrays of n rows built and
// destroyed with plain primitives, each row with 8 name and 8 value variants (16 string
// allocations), the names borrowed from those the request kept.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace bench {

using FloorValue = std::variant<std::monostate, std::uint32_t, std::wstring>;
struct FloorRef {
  std::uint32_t part[6];
};
struct FloorAnswer {
  std::vector<FloorRef> connections;
  std::vector<const std::wstring*> names;  // borrowed from the names the request kept
  std::vector<std::array<FloorValue, 8>> keys;
  std::vector<std::array<FloorValue, 8>> values;
  std::vector<std::uint32_t> codes;
};

// What the floor's rows are made from: a name and eight texts per row.
struct FloorReadInputs {
  explicit FloorReadInputs(std::size_t rows) : names(rows), texts(rows) {
    for (std::size_t i = 0; i < rows; ++i) {
      names[i] = L"SYS1::Connection" + std::to_wstring(i);
      texts[i] = {L"TCP/IP", L"Ethernet 1", L"192.168.1." + std::to_wstring(i % 250), L"1000 ms", L"driver 1",
                  L"connected", L"ip=192.168.1.10;rack=0;slot=2", L"enabled"};
    }
  }
  std::vector<std::wstring> names;
  std::vector<std::array<std::wstring, 8>> texts;
};

inline FloorAnswer BuildFloorReadAnswer(const FloorReadInputs& inputs) {
  static const std::array<const wchar_t*, 8> kKeys = {L"type_name", L"interface", L"address_text", L"cycle_time",
                                                      L"driver_id", L"status_id", L"parameters", L"enabled_flag"};
  const std::size_t rows = inputs.names.size();
  FloorAnswer answer;
  answer.connections.resize(rows);
  answer.names.resize(rows);
  answer.keys.resize(rows);
  answer.values.resize(rows);
  answer.codes.resize(rows);
  for (std::size_t i = 0; i < rows; ++i) {
    answer.connections[i] = {{1, 20, static_cast<std::uint32_t>(i), 0, 0, 0}};
    answer.names[i] = &inputs.names[i];
    for (std::size_t k = 0; k < 8; ++k) {
      answer.keys[i][k].emplace<std::wstring>(kKeys[k]);
      answer.values[i][k].emplace<std::wstring>(inputs.texts[i][k]);
    }
    answer.codes[i] = 0;
  }
  return answer;
}

}  // namespace bench
