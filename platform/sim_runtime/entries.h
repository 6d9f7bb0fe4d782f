// The entries of the runtime's lists. Each is made from a snapshot taken when the request was
// made, owns the values it hands out by pointer, and never changes afterwards.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "host/hmi_variables.h"
#include "platform/sim_runtime/runtime_object.h"

namespace sim::detail {

// What a read or status answer reports on one connection: its fields and elements as values,
// taken from the model when the request was made.
struct ConnectionValues {
  explicit ConnectionValues(const ConnectionModel& connection);

  UIntegerVar status;     // field A and element kElementStatus
  TextVar address;        // field B
  UIntegerVar cycleMs;    // field C
  TextVar type;           // field D
  TextVar interfaceName;  // element kElementInterface
  UIntegerVar driver;     // element kElementDriver
  TextVar parameters;     // element kElementParameters, "key=value;..."
  UIntegerVar enabled;    // element kElementEnabled, 1 or 0
};

// What a read or status answer reports on one requested identifier.
struct ValueItem {
  PerixIdentifierVar identifier;             // as requested, element id included
  std::optional<ConnectionValues> values;    // empty: unknown identifier
};

// A per-connection outcome of a mode or write request.
struct ErrorItem {
  PerixIdentifierVar identifier;
  std::uint32_t code = 0;
};

// An object found by a name-service query.
struct ObjectItem {
  PerixIdentifierVar identifier;
  std::string fullName;
  std::string shortName;
};

// One value of a tag-value delivery.
struct TagItem {
  PerixIdentifierVar identifier;       // as subscribed, element id included
  std::optional<std::uint32_t> status;  // empty: unknown identifier
};

class ConnectionValue final : public RuntimeObject<Hmi::IConnectionValue> {
 public:
  explicit ConnectionValue(ValueItem&& item);
  std::uint32_t GetResult(std::uint32_t* code) override;
  std::uint32_t GetIdentifier(PerixIdentifierVar* identifier) override;
  std::uint32_t GetFields(UIntegerVar** numberA, TextVar** textB, UIntegerVar** numberC, TextVar** textD) override;
  std::uint32_t GetElementValue(std::uint32_t elementId, Variable** value) override;

 private:
  ~ConnectionValue() override = default;
  PerixIdentifierVar identifier_;
  std::optional<ConnectionValues> values_;  // empty: unknown identifier; held by value, no
                                            // allocation of its own per field
};

class ConnectionError final : public RuntimeObject<Hmi::IConnectionError> {
 public:
  explicit ConnectionError(const ErrorItem& item) : item_(item) {}
  std::uint32_t GetResult(std::uint32_t* code) override;
  std::uint32_t GetIdentifier(PerixIdentifierVar* identifier) override;

 private:
  ~ConnectionError() override = default;
  ErrorItem item_;
};

class NameObject final : public RuntimeObject<Hmi::INameObject> {
 public:
  explicit NameObject(ObjectItem&& item) : item_(std::move(item)) {}
  std::uint32_t GetKind(std::uint32_t* kind) override;
  std::uint32_t GetAttributeCount(std::uint32_t* count) override;
  std::uint32_t GetIdentifier(PerixIdentifierVar* identifier, std::uint32_t* value) override;
  std::uint32_t GetName(TextVar* name, TextVar* secondText, std::uint32_t languageId) override;

 private:
  ~NameObject() override = default;
  ObjectItem item_;
};

class TagValueEntry final : public RuntimeObject<Hmi::ITagValueEntry> {
 public:
  explicit TagValueEntry(const TagItem& item);
  std::uint32_t GetResult(std::uint32_t* code) override;
  std::uint32_t GetIdentifier(PerixIdentifierVar* identifier) override;
  std::uint32_t GetValue(Variable** value, std::uint64_t* timeStamp, std::uint32_t* quality) override;

 private:
  ~TagValueEntry() override = default;
  PerixIdentifierVar identifier_;
  std::unique_ptr<UIntegerVar> value_;  // null: unknown identifier
};

}  // namespace sim::detail
