// The framework object model: ICfUnknown, the lifecycle interface and the array of variants.
#pragma once

#include "host/cf_types.h"

// Slot order: AddRef, Release, QueryInterface. Objects are never deleted through an interface.
struct ICfUnknown {
  virtual std::uint32_t AddRef() = 0;
  virtual std::uint32_t Release() = 0;
  virtual CFRESULT QueryInterface(const CFUUID& interfaceId, void** out) = 0;

 protected:
  ~ICfUnknown() = default;
};

// {1CF8F279-A5F0-4567-A142-8A4359C32FB6}
inline constexpr CFUUID IID_ICfUnknown = {0x1CF8F279, 0xA5F0, 0x4567, {0xA1, 0x42, 0x8A, 0x43, 0x59, 0xC3, 0x2F, 0xB6}};

struct ICfComponentLifecycle : ICfUnknown {
  virtual CFRESULT Activate() = 0;
  virtual CFRESULT Deactivate() = 0;

 protected:
  ~ICfComponentLifecycle() = default;
};

// {CF853DB3-5B6F-486B-80DE-D47022CE01BD}
inline constexpr CFUUID IID_ICfComponentLifecycle = {0xCF853DB3, 0x5B6F, 0x486B, {0x80, 0xDE, 0xD4, 0x70, 0x22, 0xCE, 0x01, 0xBD}};

// A read-only list of variants handed between components.
struct ICfArrayVariant : ICfUnknown {
  virtual CFRESULT GetCount(std::uint32_t* count) = 0;
  // The caller receives its own copy in *value, which it passes empty and later clears.
  virtual CFRESULT GetAt(std::uint32_t index, CFVARIANT* value) = 0;
  // The caller receives a pointer into the object, valid while it holds a reference.
  virtual CFRESULT GetAtPtr(std::uint32_t index, const CFVARIANT** value) = 0;

 protected:
  ~ICfArrayVariant() = default;
};

// {2EEA6807-CD72-4BC0-B5C5-B4D69DC2F579}
inline constexpr CFUUID IID_ICfArrayVariant = {0x2EEA6807, 0xCD72, 0x4BC0, {0xB5, 0xC5, 0xB4, 0xD6, 0x9D, 0xC2, 0xF5, 0x79}};
