/*
 * Drains the board's changed rows on each tick of its thread and publishes them to the streams as
 * one "changes" event, or nothing when no row changed.
 */
#include "tools/vcs_host/serve/change_batcher.h"

#include "tools/vcs_host/host_output.h"

namespace vcs_host {

ChangeBatcher::ChangeBatcher(ConnectionBoard& board, EventStreams& streams, std::chrono::milliseconds period)
    : board_(board), streams_(streams), thread_(period, [this] { Flush(); }) {}

void ChangeBatcher::Flush() {
  nlohmann::ordered_json rows = board_.TakeChanged();
  if (rows.empty()) return;
  streams_.Publish(EventText("changes", JsonLine({{"event", "changes"}, {"rows", std::move(rows)}})));
}

}  // namespace vcs_host
