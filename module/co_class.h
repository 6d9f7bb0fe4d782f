// CCfCoClass: the first base of every class the class factory creates. The factory stores
// the requested class id and its own copy of the creation name, calls OnConstruct once the
// object is built, and OnFinalRelease before deleting an object it abandons; the object's
// last Release calls OnFinalRelease as well. Used by the thread that holds the object.
#pragma once

#include "host/cf_types.h"
#include "values/cf_string.h"

namespace HmiGfx {

class CVantGfxConnectionSourceModule;

class CCfCoClass {
 protected:
  // Declared first, so that the destructor takes the first virtual slot, before the two
  // hooks. Deleted by the object's own last Release, or by the factory when it abandons it.
  virtual ~CCfCoClass() = default;
  CCfCoClass() = default;

 public:
  CCfCoClass(const CCfCoClass&) = delete;
  CCfCoClass& operator=(const CCfCoClass&) = delete;

  virtual CFRESULT OnConstruct() { return CF_S_OK; }
  virtual void OnFinalRelease() {}

  const CFUUID& ClassId() const { return classId_; }
  void SetClassId(const CFUUID& classId) { classId_ = classId; }
  const CCfString& Name() const { return name_; }
  void SetName(const CCfString& name) { name_ = name; }

 private:
  friend class CVantGfxConnectionSourceModule;

  CFUUID classId_{};
  CCfString name_;
};

}  // namespace HmiGfx
