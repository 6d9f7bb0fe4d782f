/*
 * Runs the serve mode from the command line to the last request. AddServeMode binds the options to
 * the caller's ServeOptions, and RunStatusPage then takes one fixed path: parse the address, find
 * the connections, fill the board, subscribe, bind, serve. While the page is up the calling thread
 * only polls a stop flag; HTTP runs on a thread of its own, and a batcher stands between the board
 * and the server's event streams. The client outlives the server that refers to it, and is given
 * up undestroyed when a request is stuck.
 */
#include "tools/vcs_host/serve/serve_mode.h"

#include <signal.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>

#include "tools/vcs_host/exit_status.h"
#include "tools/vcs_host/result_names.h"
#include "tools/vcs_host/serve/api_errors.h"
#include "tools/vcs_host/serve/change_batcher.h"
#include "tools/vcs_host/serve/connection_board.h"
#include "tools/vcs_host/serve/listen_address.h"
#include "tools/vcs_host/serve/page_client.h"
#include "tools/vcs_host/serve/request_guard.h"
#include "tools/vcs_host/serve/status_server.h"

namespace vcs_host {

namespace {

// Often enough that a change shows within a blink, seldom enough that a storm of changes
// costs the page ten updates a second.
constexpr std::chrono::milliseconds kBatchPeriod{100};
// How long the wait loop sleeps between looks at the stop flag, so a signal takes effect after
// roughly 100 ms at the latest.
constexpr std::chrono::milliseconds kStopPoll{100};

// Set by the signal handler and read by the wait loop. Nothing sets it back, so it also holds a
// signal that came before the loop began.
std::atomic<bool> g_stopRequested{false};

// Very little is allowed inside a signal handler, so it only stores the flag; closing streams and
// joining the thread are left to RunStatusPage.
void OnStopSignal(int) { g_stopRequested.store(true); }

void CatchStopSignals() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // Lets interrupted system calls resume where the platform supports it, instead of failing with
  // EINTR in code that knows nothing of the signal.
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

void Announce(HostOutput& output, const ListenAddress& address, const StatusServer& server, const ServeOptions& options,
              std::size_t connections) {
  const std::string host = address.host.find(':') != std::string::npos ? "[" + address.host + "]" : address.host;
  const std::string url = "http://" + host + ":" + std::to_string(server.Port()) + "/";
  if (!IsLoopbackAddress(address.host)) {
    output.Error("WARNING: the status page listens on " + host + ":" + std::to_string(server.Port()) +
                 ", beyond this machine: whoever reaches it sees the plant, and the token travels unencrypted. "
                 "Use --listen 127.0.0.1:PORT unless that is what you want.");
  }
  if (output.Json()) {
    output.Event({{"event", "serve"},
                  {"url", url},
                  {"token", server.Token()},
                  {"read_only", options.readOnly},
                  {"connections", connections}});
  } else {
    // The token stands behind "#" because a browser keeps the fragment to itself and does not send
    // it in the HTTP request.
    output.Text("status page: " + url + "#token=" + server.Token() + "  (" + std::to_string(connections) +
                " connections" + (options.readOnly ? ", read-only" : "") + "; Ctrl-C stops)");
    output.Text("token for changes (header X-Vcs-Token): " + server.Token());
  }
  // Output to a pipe is buffered in blocks; without the flush a script waiting for the URL could
  // see nothing until the mode ends.
  std::fflush(stdout);
}

}  // namespace

void AddServeMode(CLI::App& app, ServeOptions& options, std::function<void()> chosen) {
  CLI::App* serve = app.add_subcommand("serve", "a live status page of the plant in a browser, with a JSON API");
  serve->group("Modes");
  // The default shown in the help is taken from options at this moment, and parsing writes into it
  // later, so options must be filled before and stay alive until the parse is done.
  serve->add_option("--listen", options.listen, "HOST:PORT to listen on (port 0: any free one)")->capture_default_str();
  serve->add_option("--pattern", options.pattern, "the connections the page follows (* and ?)")->capture_default_str();
  serve->add_flag("--read-only", options.readOnly, "serve no change at all: no enable, disable, address or parameters");
  serve->callback(std::move(chosen));
}

int RunStatusPage(HmiGfx::IConnectionSource* source, const ServeOptions& options, std::chrono::milliseconds limit,
                  HostOutput& output, bool* stuck) {
  std::string error;
  const std::optional<ListenAddress> address = ParseListenAddress(options.listen, &error);
  if (!address) {
    output.Error(error);
    return kExitUsage;
  }
  // From here a stop signal is remembered: one that comes while the page is set up ends it
  // cleanly once it runs.
  CatchStopSignals();
  // Held by pointer so that release() can leave it alive on purpose when requests are still
  // running.
  auto client = std::make_unique<PageClient>(source, limit);
  const PageAnswer found = client->Find(options.pattern);
  if (const std::optional<ApiError> failure = FailureOf(found, limit)) {
    output.Error("serve: cannot read the plant: " + failure->text);
    *stuck = client->Stuck();
    if (*stuck) static_cast<void>(client.release());  // its requests still run in the module
    return kExitFailure;
  }
  // Shared with the notification handler: the module may notify until the runtime lets go.
  auto board = std::make_shared<ConnectionBoard>();
  board->Fill(found.completions.back());
  // A pattern that matches nothing is no error: the subscription is skipped and the page is served
  // with an empty board.
  if (board->Size() > 0) {
    const std::uint32_t subscribed =
        client->Subscribe(board->Items(), [board](const Completion& notification) { board->Apply(notification); });
    if (CF_FAILED(subscribed)) {
      output.Error("serve: the subscription was refused: " + CodeWithName(subscribed));
      return kExitFailure;
    }
  }
  {
    // The inner block destroys the batcher first, then the server whose streams it uses, and both
    // before the client is released or destroyed.
    StatusServer server(*client, board,
                        StatusServer::Settings{options.pattern, options.readOnly, limit, 64 * 1024, {}});
    // Binding comes before the thread starts, so a port in use is reported here as a plain
    // failure, and the real port is known to Announce.
    if (!server.Bind(address->host, address->port, &error)) {
      output.Error("serve: " + error);
      return kExitFailure;
    }
    ChangeBatcher batcher(*board, server.Streams(), kBatchPeriod);
    std::thread http([&server] { server.Run(); });
    Announce(output, *address, server, options, board->Size());
    while (!g_stopRequested.load()) std::this_thread::sleep_for(kStopPoll);
    // Makes Run return on the other thread; without it the join would wait forever.
    server.Stop();
    http.join();
  }
  *stuck = client->Stuck();
  // Its requests still run in the module: the host leaves without unloading it.
  if (*stuck) static_cast<void>(client.release());
  // Being stopped by a signal is the normal end, so the status is 0 even when *stuck is set; the
  // caller has to look at both.
  return 0;
}

}  // namespace vcs_host
