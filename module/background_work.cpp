#include "module/background_work.h"

#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace HmiGfx {
namespace {

// Each new thread takes over the handle of the one before and joins it once its own work is
// done, so that joining the latest waits for them all.
class CBackgroundThreads {
 public:
  ~CBackgroundThreads() { Wait(); }

  void Run(std::function<void()> work) {
    {
      std::lock_guard<std::mutex> guard(mutex_);
      // Shared, so that a thread that cannot be started leaves the previous handle intact.
      auto previous = std::make_shared<std::thread>(std::move(latest_));
      try {
        latest_ = std::thread([work, previous] {
          work();
          if (previous->joinable()) previous->join();
        });
        return;
      } catch (const std::system_error&) {
        latest_ = std::move(*previous);
      }
    }
    work();
  }

  void Wait() {
    std::thread latest;
    {
      std::lock_guard<std::mutex> guard(mutex_);
      latest = std::move(latest_);
    }
    if (!latest.joinable()) return;
    if (latest.get_id() == std::this_thread::get_id()) {
      latest.detach();  // called from the background work itself: it ends on its own
      return;
    }
    latest.join();
  }

 private:
  std::mutex mutex_;
  std::thread latest_;  // guarded by mutex_
};

CBackgroundThreads& Threads() {
  static CBackgroundThreads threads;
  return threads;
}

}  // namespace

void RunInBackground(std::function<void()> work) { Threads().Run(std::move(work)); }

void WaitForBackgroundWork() { Threads().Wait(); }

}  // namespace HmiGfx
