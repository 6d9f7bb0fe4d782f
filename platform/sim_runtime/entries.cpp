/*
 * Answers what a reply asks about the entries of its lists: connection values, errors, names and
 * tag values. A null for a required out pointer gives kCodeInvalidPointer. Otherwise the return
 * code is about the call itself, while GetResult tells how the item fared; GetElementValue is the
 * exception and also returns a code for a missing value. Variables handed out by pointer belong to
 * the entry and last no longer than it does.
 */
#include "platform/sim_runtime/entries.h"

#include "platform/sim_runtime/plant_model.h"

namespace sim::detail {
namespace {

// Quality of a good value, as the tag-value service reports it.
constexpr std::uint32_t kQualityGood = 0xC0;

std::uint32_t CodeOf(bool known) { return known ? 0 : kCodeUnknownObject; }

// The parameters element, its text built in a string of the calling thread that keeps its
// room, so that the value's own copy is its only allocation.
TextVar ParametersValue(const ConnectionModel& connection) {
  thread_local std::string text;
  WriteParametersText(connection, text);
  return TextVar(text);
}

}  // namespace

// Read builds this copy under the engine's lock, so the getters can use it later without the lock
// while the connection goes on changing. The enabled flag becomes a number, 1 or 0.
ConnectionValues::ConnectionValues(const ConnectionModel& c)
    : status(c.status),
      address(c.address),
      cycleMs(c.cycleMs),
      type(c.type),
      interfaceName(c.interfaceName),
      driver(c.driver),
      parameters(ParametersValue(c)),
      enabled(c.enabled ? 1u : 0u) {}

ConnectionValue::ConnectionValue(ValueItem&& item) : identifier_(item.identifier), values_(std::move(item.values)) {}

std::uint32_t ConnectionValue::GetResult(std::uint32_t* code) {
  if (code == nullptr) return kCodeInvalidPointer;
  *code = CodeOf(values_.has_value());
  return 0;
}

std::uint32_t ConnectionValue::GetIdentifier(PerixIdentifierVar* identifier) {
  if (identifier == nullptr) return kCodeInvalidPointer;
  *identifier = identifier_;
  return 0;
}

// All four pointers are checked before the first write, so a refused call changes none of the
// targets. For an unknown connection all four come back null, still with a return of 0.
std::uint32_t ConnectionValue::GetFields(UIntegerVar** numberA, TextVar** textB, UIntegerVar** numberC, TextVar** textD) {
  if (numberA == nullptr || textB == nullptr || numberC == nullptr || textD == nullptr) return kCodeInvalidPointer;
  ConnectionValues* v = values_ ? &*values_ : nullptr;
  *numberA = v != nullptr ? &v->status : nullptr;
  *textB = v != nullptr ? &v->address : nullptr;
  *numberC = v != nullptr ? &v->cycleMs : nullptr;
  *textD = v != nullptr ? &v->type : nullptr;
  return 0;
}

// An unknown connection and an element id outside the switch end alike, with a null value and
// kCodeUnknownObject.
std::uint32_t ConnectionValue::GetElementValue(std::uint32_t elementId, Variable** value) {
  if (value == nullptr) return kCodeInvalidPointer;
  // Elements are found by their own id, whatever element id the request's identifier carried.
  *value = nullptr;
  if (values_) {
    switch (elementId) {
      case kElementStatus: *value = &values_->status; break;
      case kElementInterface: *value = &values_->interfaceName; break;
      case kElementDriver: *value = &values_->driver; break;
      case kElementParameters: *value = &values_->parameters; break;
      case kElementEnabled: *value = &values_->enabled; break;
      default: break;
    }
  }
  return *value != nullptr ? 0 : kCodeUnknownObject;
}

std::uint32_t ConnectionError::GetResult(std::uint32_t* code) {
  if (code == nullptr) return kCodeInvalidPointer;
  *code = item_.code;
  return 0;
}

std::uint32_t ConnectionError::GetIdentifier(PerixIdentifierVar* identifier) {
  if (identifier == nullptr) return kCodeInvalidPointer;
  *identifier = item_.identifier;
  return 0;
}

std::uint32_t NameObject::GetKind(std::uint32_t* kind) {
  if (kind == nullptr) return kCodeInvalidPointer;
  *kind = kKindConnection;
  return 0;
}

std::uint32_t NameObject::GetAttributeCount(std::uint32_t* count) {
  if (count == nullptr) return kCodeInvalidPointer;
  *count = 1;  // the name
  return 0;
}

// Here value may be null; when given, it is set to 0 for any object.
std::uint32_t NameObject::GetIdentifier(PerixIdentifierVar* identifier, std::uint32_t* value) {
  if (identifier == nullptr) return kCodeInvalidPointer;
  *identifier = item_.identifier;
  if (value != nullptr) *value = 0;
  return 0;
}

// Only name is required. The language is ignored, so each one gets the same texts.
std::uint32_t NameObject::GetName(TextVar* name, TextVar* secondText, std::uint32_t /*languageId*/) {
  if (name == nullptr) return kCodeInvalidPointer;
  *name = TextVar(item_.fullName);
  if (secondText != nullptr) *secondText = TextVar(item_.shortName);
  return 0;
}

// Without a status value_ stays null, which GetResult then reports as kCodeUnknownObject.
TagValueEntry::TagValueEntry(const TagItem& item) : identifier_(item.identifier) {
  if (item.status) value_ = std::make_unique<UIntegerVar>(*item.status);
}

std::uint32_t TagValueEntry::GetResult(std::uint32_t* code) {
  if (code == nullptr) return kCodeInvalidPointer;
  *code = CodeOf(value_ != nullptr);
  return 0;
}

std::uint32_t TagValueEntry::GetIdentifier(PerixIdentifierVar* identifier) {
  if (identifier == nullptr) return kCodeInvalidPointer;
  *identifier = identifier_;
  return 0;
}

// For an unknown item *value is null, but the return code, time and quality are the same as for a
// known one; the null or GetResult tells them apart.
std::uint32_t TagValueEntry::GetValue(Variable** value, std::uint64_t* timeStamp, std::uint32_t* quality) {
  if (value == nullptr) return kCodeInvalidPointer;
  *value = value_.get();
  if (timeStamp != nullptr) *timeStamp = 0;
  if (quality != nullptr) *quality = kQualityGood;
  return 0;
}

}  // namespace sim::detail
