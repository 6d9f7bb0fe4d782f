// A client session on one connection source: carries out the host's verbs by calling the
// component, waits until the module is done with each request (bounded), and prints what
// the callbacks delivered. Runs on one thread (the "caller"); notifications of a running
// subscription print as they come on the runtime's threads.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "host/cf_connection_source.h"
#include "tools/vcs_host/client_callbacks.h"
#include "tools/vcs_host/host_output.h"
#include "tools/vcs_host/notification_log.h"
#include "tools/vcs_host/verb.h"

namespace vcs_host {

class HostSession {
 public:
  struct Options {
    std::chrono::milliseconds completionLimit{5000};  // how long a request may take
    // Polled while the host waits for a request: true stops the wait (Ctrl-C in the shell).
    std::function<bool()> stopWaiting;
    bool changeLines = false;  // notifications as one line per status change (--changes)
  };

  // source: held by the caller for longer than the session.
  HostSession(HmiGfx::IConnectionSource* source, HostOutput& output, Options options);
  ~HostSession();  // ends a running subscription, releases the handle and the unfinished requests
  HostSession(const HostSession&) = delete;
  HostSession& operator=(const HostSession&) = delete;

  // false with *error when the verb could not be carried out, or an expectation or check
  // failed. The session goes on in every case.
  bool Execute(const Verb& verb, std::string* error);

  bool QuitRequested() const { return quit_; }
  // A request the host stopped waiting for has not ended yet: the module may still be working
  // on it (releasing the component now would wait for it).
  bool Stuck() const;
  // How the request of the last Execute failed: with its own code, or (row not empty) with
  // the code of its first row that carries a failure, named by row. None when it succeeded
  // or the verb made no request.
  struct Failure {
    std::uint32_t code;
    std::string row;
  };
  std::optional<Failure> RequestFailure() const { return requestFailure_; }
  // Every status value the session's subscriptions delivered.
  const NotificationLog& Notifications() const { return *log_; }

 private:
  // What the last request ended with, for "expect".
  struct Outcome {
    std::string operation;
    std::uint32_t returned = 0;
    std::vector<Completion> completions;
  };

  // A request the host stopped waiting for; the host keeps its reference until the end.
  struct Unfinished {
    std::function<std::uint32_t()> references;
    std::function<void()> release;
  };
  // What a request asked for, for the note on missing rows. No member initializer: clang
  // cannot use one in the default argument of Request below, inside this class; {} gives 0.
  struct Asked {
    std::size_t items;  // 0: not counted (find)
  };

  template <class Callback, class Call>
  bool Request(const std::string& operation, Call call, std::string* error, Asked asked = {});
  // Waits until done() holds, the limit passes or the person stops waiting; "" or why not.
  std::string AwaitEnd(RequestInbox& inbox, const std::function<bool()>& done, const std::string& operation);
  // ended: the module let go of the request (false: the host stopped waiting for it).
  void Finish(const std::string& operation, std::uint32_t returned, const std::vector<Completion>& completions,
              Asked asked, bool ended);
  // Notes on the faults the runtime played during the request that just ended.
  void NoteFaultsPlayed();
  // The error of a find whose systems the plant lacks, or "".
  std::string UnknownSystems(const Verb& verb) const;

  bool Read(const Verb& verb, std::string* error);
  bool Find(const Verb& verb, std::string* error);
  // A read by system and name pattern whose completions are not printed (last_ holds them).
  bool ReadPattern(const std::string& operation, const ConnectionPattern& pattern, std::string* error);
  bool Status(const Verb& verb, std::string* error);
  bool Mode(const Verb& verb, std::string* error);
  bool Address(const Verb& verb, std::string* error);
  bool Params(const Verb& verb, std::string* error);
  bool Subscribe(const Verb& verb, std::string* error);
  // Starts the subscription of items; print: notifications are printed as they come
  // (watch shows them itself). The call's result is the request's outcome.
  bool PrepareSubscribe(std::vector<ItemText>* items, std::string* error);
  void OpenSubscription(const std::string& operation, const std::vector<ItemText>& items, bool print);
  // Listening (host_session_listening.cpp): patterns, limits, watch, expectations, the plant.
  struct Matched {
    std::string name;
    std::optional<std::uint32_t> status;
  };
  // Adds the connections the verb's patterns match to *items (one read by name pattern each).
  bool ExpandPatterns(const Verb& verb, std::vector<ItemText>* items, std::vector<Matched>* matched,
                      std::string* error);
  // Listens within the limits from the log's entry first on, then ends the subscription.
  bool Listen(const std::string& operation, const ListenLimits& limits, std::size_t first, std::string* error);
  bool Watch(const Verb& verb, std::string* error);
  bool ExpectNotification(const Verb& verb, std::string* error);
  bool SetStatus(const Verb& verb, std::string* error);
  bool ChangeSubscription(const Verb& verb, std::string* error);
  bool Unsubscribe(std::string* error);
  bool Fault(const Verb& verb, std::string* error);
  bool Trace(const Verb& verb, std::string* error);
  bool Wait(const Verb& verb, std::string* error);
  bool Check(const Verb& verb, std::string* error);
  bool Expect(const Verb& verb, std::string* error);

  // Arms the time-out of a "never" fault when this request's first wait for the runtime is
  // the faulted one. Names that the module would look up first are given as REFs then.
  bool PrepareTimeOut(std::vector<sim::Operation> waits, std::vector<ItemText>* items, std::string* error);
  // After the request: disarms the time-out, and keeps it for later when the module never
  // made the faulted call.
  void SettleTimeOut();
  void EndSubscription();
  // Numbers the request about to be made; what it prints, and its completions, carry it.
  RequestInbox::Tag BeginRequest();

  struct Armed {
    sim::Operation operation;
    std::uint64_t mark;  // the journal's sequence number when it was armed
  };

  HmiGfx::IConnectionSource* const source_;
  HostOutput& output_;
  const Options options_;
  const std::thread::id caller_;
  HmiGfx::IConnectionSourceSubscription* subscription_ = nullptr;  // the host's reference
  NotificationCallback* notifications_ = nullptr;                   // the host's reference
  std::set<sim::Operation> pendingTimeOuts_;  // "never" faults whose time-out is not armed yet
  std::optional<Armed> armed_;                 // the time-out armed for the request under way
  // Faults set and not yet played: operation -> (journal mark, what it does, sticky).
  struct Scheduled {
    std::uint64_t mark;
    std::string description;
    bool sticky;
  };
  std::map<sim::Operation, Scheduled> scheduled_;
  std::vector<Unfinished> unfinished_;
  std::optional<Failure> requestFailure_;
  std::uint64_t requests_ = 0;  // requests made so far
  std::uint64_t requestMark_ = 0;  // the journal's sequence number when the last request began
  Outcome last_;
  bool quit_ = false;
  bool quiet_ = false;  // a request made for the host's own use: its completions are not printed
  // What the subscriptions delivered; the notification sink holds it too.
  const std::shared_ptr<NotificationLog> log_ = std::make_shared<NotificationLog>();
  // The log's size when the last verb that is no expectation began: expectations look at
  // what arrived since, so that several of them check the effects of one step.
  std::size_t actionMark_ = 0;
  std::size_t matchedUpTo_ = 0;  // entries before this one were taken by an expectation
};

}  // namespace vcs_host
