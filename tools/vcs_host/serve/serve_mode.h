// `vcs-host serve`: the plant's connections on a live status page in a browser, served by
// the host as a client of the connection source. Runs until SIGINT or SIGTERM.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include <CLI/CLI.hpp>

#include "host/cf_connection_source.h"
#include "tools/vcs_host/host_output.h"

namespace vcs_host {

struct ServeOptions {
  std::string listen = "127.0.0.1:8080";
  std::string pattern = "*";
  bool readOnly = false;
};

// The serve mode and its options; chosen() runs when the command line picks it.
void AddServeMode(CLI::App& app, ServeOptions& options, std::function<void()> chosen);

// Finds the pattern's connections, subscribes to them and serves the page until a stop
// signal. *stuck: a request the module never ended (the component must not be released).
int RunStatusPage(HmiGfx::IConnectionSource* source, const ServeOptions& options, std::chrono::milliseconds limit,
                  HostOutput& output, bool* stuck);

}  // namespace vcs_host
