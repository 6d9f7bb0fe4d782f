// Where the status server listens, as given to --listen: "HOST:PORT", "[IPv6]:PORT" or a
// bare PORT (on 127.0.0.1). Port 0 takes any free port (the server prints which).
#pragma once

#include <optional>
#include <string>

namespace vcs_host {

struct ListenAddress {
  std::string host;
  int port = 0;
};

// nullopt with *error for a text that names no host and port.
std::optional<ListenAddress> ParseListenAddress(const std::string& text, std::string* error);

}  // namespace vcs_host
