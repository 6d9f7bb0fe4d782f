// A stand-in for the component the class factory makes: it records what the factory does
// to it (class id and name at OnConstruct, queries, releases, OnFinalRelease, deletion) in
// one FactoryRecord, and its OnConstruct result is chosen by the test.
#pragma once

#include <new>
#include <string>

#include "host/cf_connection_source.h"
#include "module/atomic_ref_count.h"
#include "module/co_class.h"
#include "module/interface_table.h"

namespace HmiGfx::Testing {

// Lets a test steer the factory and watch it from inside the object it makes.
// CreateFakeConnectionSource reads allocationFails and hands out a new object, whose construction,
// queries, releases and deletion then write to the shared g_factoryRecord. The record outlives the
// object, so the counts can still be read after deletion. It keeps adding up until a test assigns
// a fresh FactoryRecord.
class CFakeConnectionSource;

struct FactoryRecord {
  // What the next object does.
  bool allocationFails = false;
  CFRESULT constructResult = CF_S_OK;
  // What happened.
  int created = 0;
  int constructs = 0;
  int queries = 0;
  int releases = 0;
  int finalReleases = 0;
  int destroyed = 0;
  CFUUID classIdAtConstruct{};
  std::wstring nameAtConstruct;
  // Not cleared on deletion, so follow it only while the object is still referenced.
  CFakeConnectionSource* last = nullptr;
};

inline FactoryRecord g_factoryRecord;

class CFakeConnectionSource final : public CCfCoClass, public IConnectionSource {
 public:
  CFakeConnectionSource() { ++g_factoryRecord.created; }

  std::uint32_t AddRef() override { return count_.Increment(); }
  std::uint32_t Release() override {
    ++g_factoryRecord.releases;
    const std::uint32_t remaining = count_.Decrement();
    // OnFinalRelease must run before the delete, while the object is whole. The count is returned
    // from a local because no member may be read afterwards.
    if (remaining == 0) {
      OnFinalRelease();
      delete this;
    }
    return remaining;
  }
  CFRESULT QueryInterface(const CFUUID& interfaceId, void** out) override {
    ++g_factoryRecord.queries;
    IConnectionSource* self = this;
    return QueryInterfaceFromTable<CFUUID, ICfUnknown>(
        interfaceId, out, {{IID_ICfUnknown, self}, {IID_ICfComponentLifecycle, self}, {IID_IConnectionSource, self}});
  }

  CFRESULT OnConstruct() override {
    ++g_factoryRecord.constructs;
    // Both values are copied at this moment, so a test can tell that they were stored before
    // OnConstruct ran.
    g_factoryRecord.classIdAtConstruct = ClassId();
    g_factoryRecord.nameAtConstruct = Name().Text();
    return g_factoryRecord.constructResult;
  }
  void OnFinalRelease() override { ++g_factoryRecord.finalReleases; }

  CFRESULT Activate() override { return CF_R_FAIL; }
  CFRESULT Deactivate() override { return CF_R_FAIL; }
  CFRESULT ReadConnections(CFVARIANT, IConnectionReadReply*) override { return CF_R_FAIL; }
  CFRESULT ReadConnections(CFVARIANT, CFSTR, IConnectionReadReply*) override { return CF_R_FAIL; }
  CFRESULT GetConnectionStatus(CFVARIANT, IConnectionStatusReadReply*) override { return CF_R_FAIL; }
  CFRESULT SetAddress(SREF, CFSTR, IConnectionChangeReply*) override { return CF_R_FAIL; }
  CFRESULT SetConnectionMode(CFVARIANT, std::uint32_t, IConnectionModeChangeReply*) override { return CF_R_FAIL; }
  CFRESULT Subscribe(CFVARIANT, IConnectionSourceNotification*, IConnectionSourceSubscription**) override {
    return CF_R_FAIL;
  }
  CFRESULT ChangeConnParameters(SREF, CFVARIANT, CFVARIANT, IConnectionChangeReply*) override { return CF_R_FAIL; }

 private:
  // Private, but virtual through the base, so an owner that holds a base pointer can still delete
  // the object without calling Release.
  ~CFakeConnectionSource() override { ++g_factoryRecord.destroyed; }

  CCfAtomicRefCount count_;
};

inline bool CreateFakeConnectionSource(CCfCoClass** object, IConnectionSource** itf) noexcept {
  if (g_factoryRecord.allocationFails) return false;
  // A throwing new would end the program here, since the function is noexcept.
  auto* fake = new (std::nothrow) CFakeConnectionSource;
  if (fake == nullptr) return false;
  g_factoryRecord.last = fake;
  *object = fake;
  *itf = fake;
  return true;
}

}  // namespace HmiGfx::Testing
