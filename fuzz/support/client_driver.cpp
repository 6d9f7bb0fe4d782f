/*
 * Turns fuzz bytes into client calls. Act draws one number and passes control to a request, a
 * subscription, an action on a held handle or an interface query. Requests and subscriptions take
 * their callback from the ledger and record the call's result with it. Handles that Subscribe
 * receives collect in handles_, where later steps pick them by index until they are released. The
 * order of the draws decides what an input means, so adding, removing or moving one changes what
 * saved inputs do.
 */
#include "fuzz/support/client_driver.h"

#include "fuzz/support/verbose_log.h"

namespace fuzz_support {

namespace {

constexpr CFUUID kOtherInterface = {0x01234567, 0x89AB, 0xCDEF, {1, 2, 3, 4, 5, 6, 7, 8}};

}  // namespace

ClientDriver::~ClientDriver() { EndSubscriptions(); }

void ClientDriver::EndSubscriptions() {
  for (HmiGfx::IConnectionSourceSubscription* handle : handles_) {
    handle->Unsubscribe();
    handle->Release();
  }
  // Emptying the list makes a second call harmless, such as the destructor's after an explicit
  // one.
  handles_.clear();
}

void ClientDriver::DropSubscriptions() {
  if (!options_.dropHandles) return EndSubscriptions();
  for (HmiGfx::IConnectionSourceSubscription* handle : handles_) handle->Release();
  handles_.clear();
}

void ClientDriver::Act(HmiGfx::IConnectionSource& source, ValueMaker& values) {
  // Of the twelve values, 0 to 6 make a request, 7 and 8 subscribe, 9 and 10 act on a handle, and
  // 11 queries the component.
  const int choice = data_.ConsumeIntegralInRange(0, 11);
  if (choice <= 6) {
    Request(source, values, choice);
  } else if (choice <= 8) {
    Subscribe(source, values);
  } else if (choice <= 10) {
    ActOnHandle(values);
  } else {
    Query(source);
  }
}

// The callback is created even when given turns out false, so that the ledger has an entry for the
// call made without it. About one in 16 answers with a failure and one in 32 is withheld. Once the
// data has run out both draws yield 0, giving a failing callback that is withheld.
CountingCallback* ClientDriver::Callback(bool* given) {
  CountingCallback* callback = ledger_.NewCallback();
  if (data_.ConsumeIntegralInRange(0, 15) == 0) callback->SetAnswer(CF_R_FAIL);
  *given = data_.ConsumeIntegralInRange(0, 31) != 0;
  return callback;
}

// The component's request operations; item lists are mostly well formed, so that the
// requests reach the runtime.
void ClientDriver::Request(HmiGfx::IConnectionSource& source, ValueMaker& values, int operation) {
  bool given = true;
  CountingCallback* callback = Callback(&given);
  const bool wellFormed = data_.ConsumeBool();
  // Drawn for every operation, although SetAddress and ChangeConnParameters do not use it.
  const CFVARIANT items = wellFormed ? values.Items() : values.Variant();
  switch (operation) {
    case 0:
      // The call is an argument of Record, so it has returned before Record starts; the callback
      // may have run by then.
      ledger_.Record("ReadConnections(items)", callback, CallbackKind::kRead,
                     source.ReadConnections(items, given ? callback : nullptr), given);
      break;
    case 1: {
      const CFSTR filter = values.String();
      ledger_.Record("ReadConnections(systems, filter)", callback, CallbackKind::kRead,
                     source.ReadConnections(items, filter, given ? callback : nullptr), given);
      break;
    }
    case 2:
      ledger_.Record("GetConnectionStatus", callback, CallbackKind::kStatus,
                     source.GetConnectionStatus(items, given ? callback : nullptr), given);
      break;
    case 3: {
      const SREF connection = values.Sref();
      const CFSTR address = values.String();
      ledger_.Record("SetAddress", callback, CallbackKind::kChange,
                     source.SetAddress(connection, address, given ? callback : nullptr), given);
      break;
    }
    case 4: {
      // Half the draws stay at 0 or 1, the others take any 32-bit value.
      const std::uint32_t mode = data_.ConsumeBool() ? data_.ConsumeIntegralInRange(0, 1)
                                                     : data_.ConsumeIntegral<std::uint32_t>();
      ledger_.Record("SetConnectionMode", callback, CallbackKind::kMode,
                     source.SetConnectionMode(items, mode, given ? callback : nullptr), given);
      break;
    }
    // Operations 5 and 6 both land here, so this request is drawn twice as often as each of the
    // others.
    default: {
      const SREF connection = values.Sref();
      const CFVARIANT keys = values.Variant();
      const CFVARIANT texts = values.Variant();
      ledger_.Record("ChangeConnParameters", callback, CallbackKind::kChange,
                     source.ChangeConnParameters(connection, keys, texts, given ? callback : nullptr), given);
      break;
    }
  }
}

void ClientDriver::Subscribe(HmiGfx::IConnectionSource& source, ValueMaker& values) {
  bool given = true;
  CountingCallback* callback = Callback(&given);
  const CFVARIANT items = data_.ConsumeBool() ? values.Items() : values.Variant();
  const bool handleWanted = data_.ConsumeIntegralInRange(0, 31) != 0;
  HmiGfx::IConnectionSourceSubscription* handle = nullptr;
  const CFRESULT returned =
      source.Subscribe(items, given ? callback : nullptr, handleWanted ? &handle : nullptr);
  // A call without a place for the handle is recorded like one without a callback.
  ledger_.Record("Subscribe", callback, CallbackKind::kNotification, returned, given && handleWanted);
  if (handle != nullptr) handles_.push_back(handle);
}

void ClientDriver::ActOnHandle(ValueMaker& values) {
  if (handles_.empty()) return;
  // The upper bound would wrap around for an empty list, hence the return above.
  const std::size_t index = data_.ConsumeIntegralInRange<std::size_t>(0, handles_.size() - 1);
  HmiGfx::IConnectionSourceSubscription* handle = handles_[index];
  const int action = data_.ConsumeIntegralInRange(0, 4);
  if (Verbose()) {
    // The names follow the order of the cases below, with the default last.
    const char* names[] = {"AddItems", "RemoveItems", "Unsubscribe", "QueryInterface", "release handle"};
    Log(std::string(names[action]) + " on handle " + std::to_string(index));
  }
  switch (action) {
    case 0:
      handle->AddItems(data_.ConsumeBool() ? values.Items() : values.Variant());
      break;
    case 1:
      handle->RemoveItems(data_.ConsumeBool() ? values.Items() : values.Variant());
      break;
    case 2:
      handle->Unsubscribe();  // the handle stays, holding no subscription
      break;
    case 3:
      Query(*handle);
      break;
    default:
      if (!options_.dropHandles) handle->Unsubscribe();
      handle->Release();
      // Later handles move down one place, so after releasing handle 0 the former handle 1 is
      // logged as 0.
      handles_.erase(handles_.begin() + static_cast<std::ptrdiff_t>(index));
      break;
  }
}

void ClientDriver::Query(ICfUnknown& object) {
  const CFUUID ids[] = {IID_ICfUnknown, IID_ICfComponentLifecycle, HmiGfx::IID_IConnectionSource,
                        HmiGfx::IID_IConnectionSourceSubscription, kOtherInterface};
  const CFUUID& id = data_.PickValueInArray(ids);
  if (data_.ConsumeIntegralInRange(0, 7) == 0) {
    object.QueryInterface(id, nullptr);
    return;
  }
  void* found = nullptr;
  if (CF_SUCCEEDED(object.QueryInterface(id, &found)) && found != nullptr) {
    // Gives back the reference the query added, leaving the object's count as it was.
    static_cast<ICfUnknown*>(found)->Release();
  }
}

}  // namespace fuzz_support
