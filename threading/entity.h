// Something that has a name: commands answer it with their class name or a given text,
// which the thread object and traces use to tell commands apart.
#pragma once

#include "host/cf_unknown.h"

namespace HmiShd {

struct IEntity : ICfUnknown {
  // A new framework string that the caller owns; CF_R_INVALID_ARGUMENTS for a null out.
  virtual CFRESULT GetName(CFSTR* out) = 0;

 protected:
  ~IEntity() = default;
};

// {6F115F92-65DF-47F7-8E8D-68410D04F7FD}
inline constexpr CFUUID IID_IEntity = {0x6F115F92, 0x65DF, 0x47F7, {0x8E, 0x8D, 0x68, 0x41, 0x0D, 0x04, 0xF7, 0xFD}};

}  // namespace HmiShd
