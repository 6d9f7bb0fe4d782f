// ClientDriver: a graphics client drawn from fuzz data. Each Act makes one call: any
// operation of the component or of a subscription handle it holds, with values from a
// ValueMaker, now and then without its callback or with a callback that fails; every request
// goes into the ledger. It keeps the subscription handles it was given until it ends them.
// One driver per thread; the components may be shared.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <vector>

#include "fuzz/support/request_ledger.h"
#include "fuzz/support/value_maker.h"
#include "host/cf_connection_source.h"

namespace fuzz_support {

class ClientDriver {
 public:
  struct Options {
    // Release handles without Unsubscribe (the handle's release must end the subscription).
    bool dropHandles = false;
  };

  ClientDriver(FuzzedDataProvider& data, RequestLedger& ledger, Options options)
      : data_(data), ledger_(ledger), options_(options) {}
  ~ClientDriver();  // ends every subscription it still holds
  ClientDriver(const ClientDriver&) = delete;
  ClientDriver& operator=(const ClientDriver&) = delete;

  // One call on source (or on one of the handles); values come from values and must outlive
  // the call only.
  void Act(HmiGfx::IConnectionSource& source, ValueMaker& values);
  // Unsubscribes and releases every handle.
  void EndSubscriptions();
  // Releases every handle without Unsubscribe (when the options allow it; else ends them).
  void DropSubscriptions();

 private:
  struct Subscription {
    HmiGfx::IConnectionSourceSubscription* handle;
  };

  void Request(HmiGfx::IConnectionSource& source, ValueMaker& values, int operation);
  void Subscribe(HmiGfx::IConnectionSource& source, ValueMaker& values);
  void ActOnHandle(ValueMaker& values);
  void Query(ICfUnknown& object);
  // A callback, or now and then a null one; callbacks answer a failure now and then.
  CountingCallback* Callback(bool* given);

  FuzzedDataProvider& data_;
  RequestLedger& ledger_;
  const Options options_;
  std::vector<HmiGfx::IConnectionSourceSubscription*> handles_;  // one reference each, ours
};

}  // namespace fuzz_support
