// CConnectionStatusNotificationImpl: the sink that the subscription command hands to the
// runtime with SubscribeTags. The runtime calls it on its own threads: OnSubscribed once, to
// confirm (it stores the subscription object in the command and sets the event that the
// command's Execute waits on), and OnValues for every delivery, which becomes one client
// notification on that runtime thread.
//
// The sink holds a reference on its command, so the command (with its names map and the
// client's callback) lives exactly as long as the runtime may still call the sink: once the
// runtime lets the sink go after the subscription has ended, the command goes with it.
#pragma once

#include <cstdint>

#include "host/hmi_interfaces.h"
#include "replies/reply_sink.h"
#include "values/cf_ptr.h"

namespace HmiGfx {

class CConnectionStatusSubscribeCommand;

// Shares count, event and interface lookup with the reply sinks; it keeps no lists.
class CConnectionStatusNotificationImpl final
    : public CReplySink<Hmi::ITagValueNotification, Hmi::ITagValueCollection> {
 public:
  // Count 0, event unsignalled; takes a reference on command.
  explicit CConnectionStatusNotificationImpl(CConnectionStatusSubscribeCommand* command);

  void OnValues(std::uint32_t result, std::uint32_t value, Hmi::ITagValueCollection* values) override;
  void OnValues(std::uint32_t result, std::uint32_t value, Hmi::ITagValueCollection* values,
                const Variable* context) override;
  void OnQuality(std::uint32_t /*quality*/) override {}
  void OnState(std::uint32_t /*state*/) override {}
  void OnSubscribed(std::uint32_t result, Hmi::ITagSubscription* subscription) override;

 private:
  // Releases the command, which may destroy it (on the runtime thread that let the sink go).
  ~CConnectionStatusNotificationImpl() override;

  CCfPtr<CConnectionStatusSubscribeCommand> command_;  // set at construction, never changed
};

}  // namespace HmiGfx
