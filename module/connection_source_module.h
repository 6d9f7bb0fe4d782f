// CVantGfxConnectionSourceModule: the module object with its class factory; one static
// instance (module/process_objects.h). The factory may be called on any client thread and
// takes no lock of its own. The registry holds one reference per entry; only CfExitModule,
// the host through AddToRegistry, and unload touch it, under the registry's critical section.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>

#include "host/cf_connection_source.h"
#include "module/cf_uuid_less.h"
#include "module/co_class.h"

namespace HmiGfx {

class CVantGfxConnectionSourceModule {
 public:
  // Makes the component object; the factory's allocation step.
  using ObjectCreator = bool (*)(CCfCoClass** object, IConnectionSource** itf) noexcept;

  CVantGfxConnectionSourceModule();
  // A module whose factory makes its objects with creator instead.
  explicit CVantGfxConnectionSourceModule(ObjectCreator creator);
  CVantGfxConnectionSourceModule(const CVantGfxConnectionSourceModule&) = delete;
  CVantGfxConnectionSourceModule& operator=(const CVantGfxConnectionSourceModule&) = delete;
  virtual ~CVantGfxConnectionSourceModule();

  // The module's load and unload hooks: nothing to do.
  virtual CFRESULT InitModule() { return CF_S_OK; }
  virtual CFRESULT ExitModule() { return CF_S_OK; }

  // The class factory. A foreign class id leaves *out untouched (CF_R_CLASS_NOT_AVAILABLE);
  // otherwise *out holds the new interface with the caller's one reference, or null.
  // context is not used.
  virtual CFRESULT CreateInstance(const CFUUID& classId, std::uintptr_t context, const CFUUID& interfaceId,
                                  CFSTR name, void** out);

  // Takes one reference on object under classId (replacing and releasing an earlier entry).
  void AddToRegistry(const CFUUID& classId, ICfUnknown* object);
  // Releases every entry in key order and empties the registry.
  void ReleaseRegistry();
  std::size_t RegistrySize() const;

 private:
  static void Abandon(CCfCoClass* object);

  std::map<CFUUID, ICfUnknown*, CfUuidLess> registry_;
  mutable CFCRITICALSECTION registryLock_ = nullptr;
  ObjectCreator creator_;
};

}  // namespace HmiGfx
