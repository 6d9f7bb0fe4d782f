// CCfSafeArray: owns one framework safe array, null when empty (also when creation fails:
// callers test IsEmpty). Copies are deep. A plain value: one owner, no locking; element
// access through AccessData pairs with UnaccessData (see CCfSafeArrayAccess).
#pragma once

#include <cstdint>

#include "host/cf_types.h"

namespace HmiGfx {

class CCfSafeArray {
 public:
  CCfSafeArray() = default;
  // Every dimension gets the same bound record (count, lowerBound).
  CCfSafeArray(CFVARTYPE elementType, std::uint32_t dimensions, std::uint32_t count, std::int32_t lowerBound);
  // A variant that is no array becomes a one-element array of variants (type 48) holding
  // it; an array, also by reference, is copied.
  explicit CCfSafeArray(const CFVARIANT& value);
  CCfSafeArray(const CCfSafeArray& other);
  CCfSafeArray(CCfSafeArray&& other) noexcept;
  CCfSafeArray& operator=(const CCfSafeArray& other);
  CCfSafeArray& operator=(CCfSafeArray&& other) noexcept;
  ~CCfSafeArray();

  // Destroys the array (the framework is asked even for a null handle) and returns its result.
  CFRESULT Destroy();
  CFRESULT AccessData(void** data);
  CFRESULT UnaccessData();
  // index points at one absolute index per dimension; out at a value of the element's
  // storage type, which receives a copy that the caller owns.
  CFRESULT GetElement(const std::int32_t* index, void* out) const;
  CFRESULT PutElement(const std::int32_t* index, const void* value);  // stores a copy
  CFRESULT GetBounds(std::uint32_t* dimensions, const CFSAFEARRAYBOUND** bounds) const;
  CFRESULT GetElementCount(std::uint32_t* count) const;
  CFVARTYPE ElementType() const;  // 0 when empty
  // Makes a one-dimensional array count elements long: its first elements (as many as fit)
  // move over unchanged into a new array of that length with the same lower bound; new
  // elements are empty, and elements behind count are freed. False, with the array
  // unchanged, when it is not one-dimensional or a new array cannot be made.
  bool Resize(std::uint32_t count);
  // Resize to count when the array holds at least that many elements; false otherwise.
  bool KeepFirst(std::uint32_t count);
  CFSAFEARRAY* Get() const { return array_; }
  bool IsEmpty() const { return array_ == nullptr; }
  CFSAFEARRAY* Detach();  // the caller owns the array; this becomes empty

 private:
  CFSAFEARRAY* array_ = nullptr;
};

}  // namespace HmiGfx
