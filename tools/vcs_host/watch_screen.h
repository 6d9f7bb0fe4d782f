// What "watch" shows while it runs. On a terminal: the watch table on the terminal's
// alternate screen, drawn again whenever a status arrives, until q, Ctrl-C or a limit; the
// final table stays on the normal screen afterwards. Elsewhere (a pipe, --json): one change
// line (or change event) per status as it comes. Runs on the session's thread, the only one
// that prints while it runs; the runtime's threads only fill the log.
#pragma once

#include <functional>
#include <string>

#include "tools/vcs_host/host_output.h"
#include "tools/vcs_host/notification_log.h"
#include "tools/vcs_host/verb.h"
#include "tools/vcs_host/watch_table.h"

namespace vcs_host {

class WatchScreen {
 public:
  WatchScreen(HostOutput& output, WatchTable table, bool terminal);

  // Shows the log's entries from first on. "" when it ended as asked (q, Ctrl-C, the time
  // of within=, or changes= reached), else why not (too few changes in time).
  std::string Run(NotificationLog& log, std::size_t first, const ListenLimits& limits,
                  const std::function<bool()>& stopped);

 private:
  void Draw(const std::string& heading) const;

  HostOutput& output_;
  WatchTable table_;
  const bool terminal_;
};

}  // namespace vcs_host
