/*
 * Keeps a process-wide map from a handle's key to counted references on its target and command,
 * behind one mutex. Registering stores an entry and forgetting takes it out; a key that is not in
 * the map is ignored. The final end moves the whole map out first, so the runtime and the clients
 * are called with the mutex free.
 */
#include "source/open_subscriptions.h"

#include <map>
#include <mutex>
#include <utility>

#include "commands/connection_status_subscribe_command.h"
#include "values/cf_ptr.h"

namespace HmiGfx {
namespace {

struct OpenSubscription {
  CCfPtr<Hmi::ITagSubscription> target;
  CCfPtr<CConnectionStatusSubscribeCommand> command;
};

using Entries = std::map<const void*, OpenSubscription>;

std::mutex& EntriesMutex() {
  static std::mutex mutex;
  return mutex;
}

Entries& OpenEntries() {
  static Entries entries;  // guarded by EntriesMutex()
  return entries;
}

}  // namespace

void RegisterOpenSubscription(const void* key, Hmi::ITagSubscription* target,
                              CConnectionStatusSubscribeCommand* command) {
  OpenSubscription entry{CCfPtr<Hmi::ITagSubscription>(target), CCfPtr<CConnectionStatusSubscribeCommand>(command)};
  std::lock_guard<std::mutex> guard(EntriesMutex());
  OpenEntries()[key] = std::move(entry);
}

// The references go outside the lock: the command's last release may run client code.
void ForgetOpenSubscription(const void* key) {
  // Declared before the guard and so destroyed after it: locals go in reverse order, which is what
  // releases the moved-out references with the mutex already unlocked.
  OpenSubscription forgotten;
  std::lock_guard<std::mutex> guard(EntriesMutex());
  const auto found = OpenEntries().find(key);
  if (found == OpenEntries().end()) return;
  forgotten = std::move(found->second);
  OpenEntries().erase(found);
}

void EndOpenSubscriptions() {
  Entries open;
  {
    std::lock_guard<std::mutex> guard(EntriesMutex());
    open.swap(OpenEntries());
  }
  for (auto& [key, entry] : open) {
    entry.target->End();
    if (entry.command) entry.command->DetachClient();
  }
}

}  // namespace HmiGfx
