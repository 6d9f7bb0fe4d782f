// The runtime's variable classes: the values the runtime API takes and gives.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/host_api.h"

// Base of every runtime value. Slot order: destructor, equality, then the rest.
class HOST_API Variable {
 public:
  virtual ~Variable();
  virtual bool operator==(const Variable& other) const = 0;
  virtual Variable* clone() const = 0;  // a deep copy the caller owns

  bool operator!=(const Variable& other) const { return !(*this == other); }
};

// Two values of derived classes compare through the virtual equality. Without this exact match,
// C++20's reversed form of the member ties with it (each needs one conversion to Variable).
template <class TLeft, class TRight>
  requires requires(const TLeft& left, const TRight& right) {
    static_cast<const Variable&>(left);
    static_cast<const Variable&>(right);
  }
bool operator==(const TLeft& left, const TRight& right) {
  return static_cast<const Variable&>(left).operator==(static_cast<const Variable&>(right));
}

// A 16-byte runtime identifier (interface ids among others).
class HOST_API UuidVar : public Variable {
 public:
  UuidVar();
  explicit UuidVar(const std::array<std::uint8_t, 16>& bytes);
  bool operator==(const Variable& other) const override;
  UuidVar* clone() const override;
  const std::array<std::uint8_t, 16>& bytes() const { return bytes_; }

 private:
  std::array<std::uint8_t, 16> bytes_{};
};

// An ordered list of owned values.
class HOST_API DynVar : public Variable {
 public:
  using const_iterator = std::vector<std::unique_ptr<Variable>>::const_iterator;

  DynVar();
  DynVar(const DynVar& other);
  DynVar& operator=(const DynVar& other);
  DynVar(DynVar&& other) noexcept;
  DynVar& operator=(DynVar&& other) noexcept;
  ~DynVar() override;

  bool operator==(const Variable& other) const override;
  DynVar* clone() const override;

  void append(const Variable& item);  // appends a copy
  void append(Variable* item);        // takes ownership; null is ignored
  std::uint32_t size() const;
  const Variable* getAt(std::uint32_t index) const;  // null when out of range
  Variable* getAt(std::uint32_t index);
  void clear();
  const_iterator cbegin() const;
  const_iterator cend() const;

 private:
  std::vector<std::unique_ptr<Variable>> items_;
};

// An ordered map of owned key and value copies; setting a present key replaces its value.
class HOST_API MappingVar : public Variable {
 public:
  using Entry = std::pair<std::unique_ptr<Variable>, std::unique_ptr<Variable>>;

  MappingVar();
  MappingVar(const MappingVar& other);
  MappingVar& operator=(const MappingVar& other);
  ~MappingVar() override;

  bool operator==(const Variable& other) const override;
  MappingVar* clone() const override;

  void setAt(const Variable& key, const Variable& value);
  std::uint32_t size() const;
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  struct TextKeys;  // the position of each text key in entries_, so that many keys stay linear
  Entry* Find(const Variable& key);  // null when absent

  std::vector<Entry> entries_;
  std::unique_ptr<TextKeys> textKeys_;
};

// Text, held as UTF-8.
class HOST_API TextVar : public Variable {
 public:
  TextVar();
  explicit TextVar(const char* utf8);  // null: empty
  explicit TextVar(const std::string& utf8);
  bool operator==(const Variable& other) const override;
  TextVar* clone() const override;

  std::wstring toStdWString() const;
  std::uint32_t len() const;  // characters (code points)
  const std::string& utf8() const { return text_; }
  bool operator<(const TextVar& other) const;  // byte-wise order of the UTF-8 text

 private:
  std::string text_;
};

class HOST_API UIntegerVar : public Variable {
 public:
  UIntegerVar();
  explicit UIntegerVar(std::uint32_t value);
  bool operator==(const Variable& other) const override;
  UIntegerVar* clone() const override;
  operator std::uint32_t() const { return value_; }
  std::uint32_t value() const { return value_; }

 private:
  std::uint32_t value_ = 0;
};

class HOST_API ShortVar : public Variable {
 public:
  ShortVar();
  explicit ShortVar(std::int16_t value);
  bool operator==(const Variable& other) const override;
  ShortVar* clone() const override;
  std::int16_t value() const { return value_; }

 private:
  std::int16_t value_ = 0;
};

// Holds any one value, or none.
class HOST_API AnyTypeVar : public Variable {
 public:
  AnyTypeVar();
  explicit AnyTypeVar(Variable* value);  // takes ownership; null: empty
  AnyTypeVar(const AnyTypeVar& other);
  AnyTypeVar& operator=(const AnyTypeVar& other);
  ~AnyTypeVar() override;
  bool operator==(const Variable& other) const override;
  AnyTypeVar* clone() const override;
  const Variable* value() const { return value_.get(); }

 private:
  std::unique_ptr<Variable> value_;
};

// Identifier of a runtime object: six 32-bit parts. Part 0 is the system, part 1 the
// object kind, part 2 the object number, parts 3 and 4 are reserved, part 5 is the
// element id. An identifier with element id 0 names the object itself, so it converts to
// the same framework REF as its object. Default-constructed (all parts 0) it is invalid.
class HOST_API PerixIdentifierVar : public Variable {
 public:
  static constexpr int kParts = 6;
  static constexpr int kElementPart = 5;

  PerixIdentifierVar();
  explicit PerixIdentifierVar(const std::array<std::uint32_t, kParts>& parts);
  bool operator==(const Variable& other) const override;
  PerixIdentifierVar* clone() const override;

  std::uint32_t part(int index) const { return parts_[static_cast<std::size_t>(index)]; }
  void setPart(int index, std::uint32_t value) { parts_[static_cast<std::size_t>(index)] = value; }
  const std::array<std::uint32_t, kParts>& parts() const { return parts_; }
  void setElementID(std::uint32_t elementId);
  std::uint32_t elementID() const { return parts_[kElementPart]; }
  bool isTrue() const;  // valid: any part non-zero

 private:
  std::array<std::uint32_t, kParts> parts_{};
};
