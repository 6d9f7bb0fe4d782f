// Sends what changed on the board to the event streams in batches, one event per period
// however many notifications came: a storm of status changes costs the page one update per
// period, and a connection that changed several times is sent once, as it is now.
// Owns its thread; the destructor stops and joins it.
#pragma once

#include <chrono>

#include "tools/vcs_host/periodic_thread.h"
#include "tools/vcs_host/serve/connection_board.h"
#include "tools/vcs_host/serve/event_streams.h"

namespace vcs_host {

class ChangeBatcher {
 public:
  // board, streams: outlive the batcher.
  ChangeBatcher(ConnectionBoard& board, EventStreams& streams, std::chrono::milliseconds period);

  // Publishes what changed since the last batch, if anything did (the thread calls it too).
  void Flush();

 private:
  ConnectionBoard& board_;
  EventStreams& streams_;
  PeriodicThread thread_;  // last: stopped before the rest goes
};

}  // namespace vcs_host
