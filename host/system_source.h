// The system-source plug-in, obtained from the foundation library under the key "SystemSource".
#pragma once

#include <cstdint>

#include "host/cf_unknown.h"

// Only ResolveNames and ResolveIds are used here; the operations before them keep their places.
struct ISystemSource : ICfUnknown {
  virtual CFRESULT GetSystemCount(std::uint32_t* count) = 0;
  virtual CFRESULT GetSystemAt(std::uint32_t index, CFVARIANT* system) = 0;
  virtual CFRESULT GetLocalSystem(CFVARIANT* system) = 0;
  virtual CFRESULT IsSystemAvailable(const CFVARIANT* system, std::uint32_t* available) = 0;
  virtual CFRESULT GetSystemName(const CFVARIANT* system, CFSTR* name) = 0;
  virtual CFRESULT GetSystemType(const CFVARIANT* system, std::uint32_t* type) = 0;
  virtual CFRESULT Advise(ICfUnknown* sink, std::uint32_t* cookie) = 0;
  virtual CFRESULT Unadvise(std::uint32_t cookie) = 0;
  virtual CFRESULT Refresh() = 0;
  virtual CFRESULT GetState(std::uint32_t* state) = 0;
  // names: variants of type 50. *ids: one variant per name (type 51 REF, empty when unknown).
  virtual CFRESULT ResolveNames(std::uint32_t kind, ICfArrayVariant* names, ICfArrayVariant** ids) = 0;
  // ids: variants of type 51. *names: one variant per id (type 50, empty when unknown).
  virtual CFRESULT ResolveIds(std::uint32_t kind, ICfArrayVariant* ids, ICfArrayVariant** names) = 0;

 protected:
  ~ISystemSource() = default;
};

// {7C1D2E3F-4A5B-4C6D-8E9F-0A1B2C3D4E5F}
inline constexpr CFUUID IID_ISystemSource = {0x7C1D2E3F, 0x4A5B, 0x4C6D, {0x8E, 0x9F, 0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F}};
