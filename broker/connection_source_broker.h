// CConnectionSourceBroker: the one object of the process that turns the components' requests
// into work. The first component creates it under the broker lock (module/process_objects.h);
// the last one's release detaches it from the slot under that lock and hands its end to a
// thread of the module's own, which lets the worker run every queued request and joins it. It hands out client cookies, owns the worker
// thread "ConnectionTread" and posts one command per request to it; a subscription and the
// name query of a name-filtered read run on the calling client thread instead. Request
// operations may be called from any client thread at once.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <set>
#include <thread>

#include "host/cf_connection_source.h"
#include "module/atomic_ref_count.h"
#include "commands/kept_hand_over.h"
#include "module/thread_annotations.h"
#include "replies/connection_read_reply.h"
#include "replies/reply_sink_pool.h"
#include "resolution/vant_helper.h"
#include "threading/thread.h"

namespace HmiShd {
class CThreadCommand;
}

namespace HmiGfx {

class CConnectionSourceBroker {
 public:
  // Starts the worker thread.
  CConnectionSourceBroker();
  CConnectionSourceBroker(const CConnectionSourceBroker&) = delete;
  CConnectionSourceBroker& operator=(const CConnectionSourceBroker&) = delete;

  virtual std::uint32_t AddRef();
  // At 0 hands the broker's end to a thread of the module's own (module/background_work.h)
  // and returns at once: the end waits for the worker to finish the queued requests, which
  // may wait for the very thread that released.
  virtual std::uint32_t Release();
  // Whether the caller holds the only reference (the components change the count only
  // under the broker lock).
  bool IsLastReference() const { return count_.Value() == 1; }

  // Cookies run 0, 1, 2, ... within one broker's life and are never reused by it.
  std::uint32_t RegisterClient();
  void UnregisterClient(std::uint32_t lClientCookie);
  // False (traced) for a cookie that is not registered now.
  bool IsClientValid(std::uint32_t lClientCookie);

  // Each request refuses an unregistered cookie with CF_R_INVALID_OBJECT_STATE; otherwise it
  // posts one command and returns the post's result. The outcome reaches the callback later,
  // on the worker thread.
  CFRESULT ReadConnections(std::uint32_t lClientCookie, CFVARIANT ItemIDArray, IConnectionReadReply* pReadCB);
  // Asks the runtime's name service for the matching connections first, blocking the caller
  // until it has answered; a failed query is the request's one completion, reported to
  // pReadCB at once on this thread, and nothing is posted.
  CFRESULT ReadConnections(std::uint32_t lClientCookie, CFVARIANT SystemIdArray, CFSTR NameFilter,
                           IConnectionReadReply* pReadCB);
  CFRESULT GetConnectionStatus(std::uint32_t lClientCookie, CFVARIANT ItemsIDArray,
                               IConnectionStatusReadReply* pReplyCB);
  CFRESULT SetAddress(std::uint32_t lClientCookie, SREF ConnectionId, CFSTR Address, IConnectionChangeReply* pReplyCB);
  CFRESULT SetConnectionMode(std::uint32_t lClientCookie, CFVARIANT ItemIDArray, std::uint32_t Mode,
                             IConnectionModeChangeReply* pReplyCB);
  CFRESULT ChangeConnParameters(std::uint32_t lClientCookie, SREF ConnectionId, CFVARIANT ItemKeyArray,
                                CFVARIANT ItemValueArray, IConnectionChangeReply* pReplyCB);
  // Sets the subscription up on the calling thread and hands out its handle; 0 also when
  // the subscription failed (the handle then reports that).
  CFRESULT Subscribe(std::uint32_t lClientCookie, CFVARIANT ItemIDArray, IConnectionSourceNotification* pNotificationCB,
                     IConnectionSourceSubscription** ppSubscription);

  // Calls pReadCB's OnReadComplete with code and five empty variants, on this thread.
  static void ReportReadFailure(IConnectionReadReply* pReadCB, CFRESULT code);

 protected:
  // Lets the worker run every request queued so far (each ends with its one completion),
  // then stops the worker thread, waiting for it, before anything else goes.
  virtual ~CConnectionSourceBroker();

 private:
  // Step 0 of every request: a registered cookie, or the precondition report.
  bool CheckClient(const char* function, std::uint32_t lClientCookie);
  // Posts a command made with new (null when the allocation failed).
  CFRESULT PostCommand(const char* function, HmiShd::CThreadCommand* command);
  // A new command (null when it could not be made) that shares the broker's system-source
  // plug-in: the plug-in is obtained once for the broker's life, not once per request.
  template <class TCommand>
  TCommand* WithSystemSource(TCommand* command) {
    if (command != nullptr) command->ShareSystemSource(resolver_);
    return command;
  }
  // The name query of the name-filtered read: the connections found, and the designations of
  // systems that named none. False once a failure has gone to ReportReadFailure.
  bool FindConnectionsByName(const CFVARIANT& SystemIdArray, CFSTR NameFilter, IConnectionReadReply* pReadCB,
                             NamesMap& names, UnresolvedNamesMap& unresolvedSystems, DynVar& identifiers);
  static bool EndWithFailure(IConnectionReadReply* pReadCB, CFRESULT code);

  CRecursiveMutex lock_;
  CCfAtomicRefCount count_;
  std::uint32_t nextCookie_ VCS_GUARDED_BY(lock_) = 0;
  std::set<std::uint32_t> cookies_ VCS_GUARDED_BY(lock_);
  CVantHelper resolver_;
  // The status commands' reply sinks, used on the worker; they go with the broker, after it.
  CReplySinkPool<CConectionReadReply> statusReplies_;
  CKeptHandOver handOver_;  // the status commands' hand-overs, on the worker; goes like the pool
  HmiShd::CThread thread_;  // last: it goes first, after the destructor has stopped it
};

}  // namespace HmiGfx
