// The status page's HTTP server: the page's files, the JSON API over the page client and the
// board, and the event stream. Routes run on the HTTP library's thread pool; Run blocks the
// calling thread until Stop (from any thread).
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

#include "tools/vcs_host/serve/connection_board.h"
#include "tools/vcs_host/serve/event_streams.h"
#include "tools/vcs_host/serve/page_client.h"
#include "tools/vcs_host/serve/request_guard.h"

namespace httplib {
class Server;
}

namespace vcs_host {

class StatusServer {
 public:
  struct Settings {
    std::string pattern;  // what the board was filled with
    bool readOnly = false;
    std::chrono::milliseconds limit{5000};  // how long a request may take
    std::size_t maxBody = 64 * 1024;        // bytes of a request's body
    EventStreams::Limits streams;
  };

  // client, board: outlive the server.
  StatusServer(PageClient& client, std::shared_ptr<ConnectionBoard> board, Settings settings);
  ~StatusServer();
  StatusServer(const StatusServer&) = delete;
  StatusServer& operator=(const StatusServer&) = delete;

  // Binds the address (port 0: any free one); false with *error. Then Port() tells the port.
  bool Bind(const std::string& address, int port, std::string* error);
  int Port() const { return port_; }
  const std::string& Token() const { return token_; }
  EventStreams& Streams() { return streams_; }

  void Run();   // serves until Stop
  void Stop();  // from any thread; ends the event streams too

 private:
  void AddRoutes();
  void AddChangeRoutes();

  PageClient& client_;
  const std::shared_ptr<ConnectionBoard> board_;
  const Settings settings_;
  const std::string token_;
  EventStreams streams_;
  std::unique_ptr<RequestGuard> guard_;  // set by Bind, once the port is known
  std::unique_ptr<httplib::Server> http_;
  int port_ = 0;
};

}  // namespace vcs_host
