// The module as a graphics client meets it in the benchmarks: the plug-in loaded with dlopen
// (CfInitModule, a component from the class factory) against the simulated runtime, and
// callback objects that end a request in a ClientWindow.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "bench/client_window.h"
#include "host/cf_connection_source.h"
#include "tests/e2e/plugin_module.h"

namespace bench {

// Completes the window's request in every completion operation; counts rows of a read.
class WindowCallback final : public HmiGfx::IConnectionReadReply,
                             public HmiGfx::IConnectionStatusReadReply,
                             public HmiGfx::IConnectionModeChangeReply,
                             public HmiGfx::IConnectionChangeReply,
                             public HmiGfx::IConnectionSourceNotification {
 public:
  explicit WindowCallback(ClientWindow& window) : window_(window) {}

  std::uint32_t AddRef() override { return references_.fetch_add(1, std::memory_order_relaxed) + 1; }
  std::uint32_t Release() override { return references_.fetch_sub(1, std::memory_order_acq_rel) - 1; }
  CFRESULT QueryInterface(const CFUUID&, void** out) override;

  CFRESULT OnReadComplete(CFVARIANT result, CFVARIANT, CFVARIANT, CFVARIANT, CFVARIANT, CFVARIANT) override;
  CFRESULT OnConnectionStatusReadComplete(CFVARIANT result, CFVARIANT, CFVARIANT, CFVARIANT, CFVARIANT) override;
  CFRESULT OnConnectionModeChangeComplete(CFVARIANT result, CFVARIANT, CFVARIANT, CFVARIANT) override;
  CFRESULT OnConnectionAddressChangeComplete(CFVARIANT result, CFVARIANT, CFVARIANT, CFVARIANT) override;
  // Notifications count toward Notifications(); they end no request.
  CFRESULT OnDataChanged(CFVARIANT, CFVARIANT connections, CFVARIANT, CFVARIANT, CFVARIANT) override;

  std::uint32_t References() const { return references_.load(); }
  std::uint64_t Failures() const { return failures_.load(); }
  std::uint64_t Notifications() const { return notified_.load(); }
  std::uint64_t Rows() const { return rows_.load(); }

 private:
  CFRESULT End(const CFVARIANT& result, const CFVARIANT* rows);

  ClientWindow& window_;
  std::atomic<std::uint32_t> references_{1};  // the bench's own
  std::atomic<std::uint64_t> failures_{0};
  std::atomic<std::uint64_t> notified_{0};
  std::atomic<std::uint64_t> rows_{0};
};

// A connection source of its own with its callback, carrying one request at a time; released at
// destruction, once the module has let go of the callback (it does just after calling it).
struct SourceClient {
  SourceClient();
  ~SourceClient();
  SourceClient(const SourceClient&) = delete;
  SourceClient& operator=(const SourceClient&) = delete;

  // Posts one request and waits for its completion.
  template <class TRequest>
  void Run(TRequest request) {
    window.Acquire(1);
    request();
    window.WaitIdle();
  }
  void WaitForCallbackRelease() const;

  ClientWindow window;
  WindowCallback callback;
  HmiGfx::IConnectionSource* source;
};

// The plug-in, loaded once for the process, and the simulated runtime behind it.
class ModuleSession {
 public:
  static ModuleSession& Instance();
  // Releases what the session holds and unloads the plug-in; call before the process ends.
  static void Shutdown();

  // A new connection source (one reference, the caller's).
  HmiGfx::IConnectionSource* NewSource() const;

 private:
  ModuleSession();
  ~ModuleSession();

  std::unique_ptr<client::PluginModule> module_;
};

}  // namespace bench
