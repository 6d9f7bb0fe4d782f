/*
 * Run loops over three steps: wait briefly for a key or a new log entry, apply the new entries to
 * the table, then test the reasons to stop. On a terminal the entries lead to a redraw of the
 * whole table through Draw; elsewhere each is printed as it is applied. The position in the log
 * and the count of changes live in Run, while the table is a member and keeps its rows afterwards.
 */
#include "tools/vcs_host/watch_screen.h"

#include <chrono>
#include <iostream>
#include <memory>

#include "tools/vcs_host/change_line.h"
#include "tools/vcs_host/terminal_keys.h"

namespace vcs_host {

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds kLookPeriod{100};  // how often keys, limits and Ctrl-C are looked at
constexpr const char* kAlternateScreen = "\x1b[?1049h";
constexpr const char* kNormalScreen = "\x1b[?1049l";
constexpr const char* kHomeAndClear = "\x1b[H\x1b[2J";

std::string Counted(std::size_t count, const std::string& what) {
  return std::to_string(count) + " " + what + (count == 1 ? "" : "s");
}

}  // namespace

// output is kept by reference and must outlive this object; the table is taken over.
WatchScreen::WatchScreen(HostOutput& output, WatchTable table, bool terminal)
    : output_(output), table_(std::move(table)), terminal_(terminal) {}

void WatchScreen::Draw(const std::string& heading) const {
  const std::size_t rows = TerminalRows();
  std::string screen = std::string(kHomeAndClear) + heading + "\n";
  // One row goes to the heading and one to the cursor after the last line break, so nothing
  // scrolls: 24 rows leave 22 for the table. With two rows or fewer the 0 means an uncut table.
  for (const std::string& line : table_.Lines(rows > 2 ? rows - 2 : 0)) screen += line + "\n";
  std::cout << screen << std::flush;
}

std::string WatchScreen::Run(NotificationLog& log, std::size_t first, const ListenLimits& limits,
                             const std::function<bool()>& stopped) {
  const Clock::time_point start = Clock::now();
  const std::optional<Clock::time_point> end =
      limits.withinMs ? std::optional(start + std::chrono::milliseconds(*limits.withinMs)) : std::nullopt;
  std::unique_ptr<TerminalKeys> keys;
  if (terminal_) {
    keys = std::make_unique<TerminalKeys>();
    std::cout << kAlternateScreen;
  }
  // Index of the next log entry to show; it moves by one per entry, so none is shown twice.
  std::size_t seen = first;
  std::size_t changes = 0;
  bool redraw = true;
  std::string problem;
  for (;;) {
    if (terminal_ && redraw) {
      Draw("watch: " + Counted(table_.Rows().size(), "connection") + ", " + Counted(changes, "change") +
           "; q or Ctrl-C leaves");
    }
    redraw = false;
    const Clock::time_point look = Clock::now() + kLookPeriod;
    bool quit = false;
    if (keys) {
      const char key = keys->Next(kLookPeriod);
      quit = key == 'q' || key == 'Q';
    } else {
      // Wakes early for a new entry, and the deadline is capped at the end so that waiting does
      // not overrun within=. The key wait above uses the full period.
      log.WaitUntil([seen](const NotificationLog::Entries& entries) { return entries.size() > seen; },
                    end ? std::min(look, *end) : look);
    }
    for (const StatusChange& change : log.Since(seen)) {
      ++seen;
      table_.Apply(change);
      // Entries that are no change still update the table and are shown, but do not count towards
      // changes=.
      changes += change.IsChange() ? 1 : 0;
      redraw = true;
      if (terminal_) continue;
      if (output_.Json()) {
        output_.Event(ChangeJson(change));
      } else {
        output_.Text(ChangeLine(change));
      }
    }
    // Tested after the new entries are applied, so those that came along with the quit key still
    // reach the final table.
    if (quit || (stopped && stopped())) break;
    // Tested before the time limit: reaching the count in the last round is a success. A batch is
    // counted whole, so changes can exceed the limit.
    if (limits.changes && changes >= *limits.changes) break;
    if (end && Clock::now() >= *end) {
      // Running out of time is a failure just when a count was asked for, as in "2 of 5 status
      // changes came within 3000 ms".
      if (limits.changes) {
        problem = std::to_string(changes) + " of " + std::to_string(*limits.changes) + " status changes came within " +
                  std::to_string(*limits.withinMs) + " ms";
      }
      break;
    }
  }
  if (terminal_) {
    // The keys are released and the normal screen is back before the final, uncut table is
    // written; on the alternate screen it would vanish.
    keys.reset();
    std::cout << kNormalScreen << std::flush;
    for (const std::string& line : table_.Lines()) output_.Text(line);
  }
  output_.Note("watch: " + Counted(changes, "status change") + " in " + Counted(table_.Rows().size(), "connection"));
  return problem;
}

}  // namespace vcs_host
