// CCfSafeArrayAccess<T>: locks an array's element storage for the life of the object and
// unlocks it at the end. The array must outlive the access; Data() is null when locking
// failed. Used on one thread, within one scope.
#pragma once

#include "values/cf_safe_array.h"

namespace HmiGfx {

template <class T>
class CCfSafeArrayAccess {
 public:
  explicit CCfSafeArrayAccess(CCfSafeArray& array) : array_(array) {
    void* data = nullptr;
    accessed_ = CF_SUCCEEDED(array_.AccessData(&data));
    if (accessed_) data_ = static_cast<T*>(data);
  }
  CCfSafeArrayAccess(const CCfSafeArrayAccess&) = delete;
  CCfSafeArrayAccess& operator=(const CCfSafeArrayAccess&) = delete;
  ~CCfSafeArrayAccess() {
    if (accessed_) array_.UnaccessData();
  }

  T* Data() const { return data_; }

 private:
  CCfSafeArray& array_;
  T* data_ = nullptr;
  bool accessed_ = false;
};

}  // namespace HmiGfx
