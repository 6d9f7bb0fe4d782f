#include "module/connection_source_module.h"

#include <utility>

#include "host/cf_core.h"
#include "source/connection_source_factory.h"

namespace HmiGfx {

namespace {

// The framework's recursive critical section, entered for the scope.
class CCriticalSectionScope {
 public:
  explicit CCriticalSectionScope(CFCRITICALSECTION* section) : section_(section) { CfEnterCriticalSection(section_); }
  ~CCriticalSectionScope() { CfLeaveCriticalSection(section_); }
  CCriticalSectionScope(const CCriticalSectionScope&) = delete;
  CCriticalSectionScope& operator=(const CCriticalSectionScope&) = delete;

 private:
  CFCRITICALSECTION* section_;
};

}  // namespace

CVantGfxConnectionSourceModule::CVantGfxConnectionSourceModule()
    : CVantGfxConnectionSourceModule(&CreateConnectionSourceObject) {}

CVantGfxConnectionSourceModule::CVantGfxConnectionSourceModule(ObjectCreator creator) : creator_(creator) {
  CfInitializeCriticalSection(&registryLock_);
}

CVantGfxConnectionSourceModule::~CVantGfxConnectionSourceModule() {
  ReleaseRegistry();
  CfDeleteCriticalSection(&registryLock_);
}

CFRESULT CVantGfxConnectionSourceModule::CreateInstance(const CFUUID& classId, std::uintptr_t /*context*/,
                                                        const CFUUID& interfaceId, CFSTR name, void** out) {
  if (!(classId == CLSID_ConnectionSource)) return CF_R_CLASS_NOT_AVAILABLE;
  if (out == nullptr) return CF_R_FAIL;
  *out = nullptr;

  CCfCoClass* object = nullptr;
  IConnectionSource* itf = nullptr;
  if (!creator_(&object, &itf)) return CF_R_OUT_OF_MEMORY;
  object->SetClassId(classId);
  if (name != nullptr) object->SetName(CCfString::FromCFSTR(name));

  CFRESULT result = object->OnConstruct();
  // The count is 0 until here; a successful QueryInterface gives the caller its reference.
  if (CF_SUCCEEDED(result)) result = itf->QueryInterface(interfaceId, out);
  if (CF_FAILED(result)) {
    *out = nullptr;
    Abandon(object);
    return result;
  }
  return CF_S_OK;
}

// An object that never got a reference is deleted directly, never through Release.
void CVantGfxConnectionSourceModule::Abandon(CCfCoClass* object) {
  object->OnFinalRelease();
  delete object;
}

void CVantGfxConnectionSourceModule::AddToRegistry(const CFUUID& classId, ICfUnknown* object) {
  if (object == nullptr) return;
  object->AddRef();
  ICfUnknown* replaced = nullptr;
  {
    CCriticalSectionScope scope(&registryLock_);
    ICfUnknown*& slot = registry_[classId];
    replaced = std::exchange(slot, object);
  }
  if (replaced != nullptr) replaced->Release();
}

// The entries are taken out under the section and released outside it: a Release may run
// any code, including code that reaches the registry again.
void CVantGfxConnectionSourceModule::ReleaseRegistry() {
  std::map<CFUUID, ICfUnknown*, CfUuidLess> entries;
  {
    CCriticalSectionScope scope(&registryLock_);
    entries.swap(registry_);
  }
  for (auto& [classId, object] : entries) object->Release();
}

std::size_t CVantGfxConnectionSourceModule::RegistrySize() const {
  CCriticalSectionScope scope(&registryLock_);
  return registry_.size();
}

}  // namespace HmiGfx
