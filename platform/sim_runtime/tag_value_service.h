// ITagValue of the simulated runtime: only SubscribeTags is offered. The runtime keeps its own
// reference on the notification sink while it may call it, confirms the subscription on one of
// its threads and then delivers values there.
#pragma once

#include <cstdint>

#include "host/hmi_interfaces.h"
#include "platform/sim_runtime/engine.h"
#include "platform/sim_runtime/runtime_object.h"

namespace sim::detail {

class TagValueService final : public RuntimeObject<Hmi::ITagValue> {
 public:
  explicit TagValueService(Engine& engine) : engine_(engine) {}

  std::uint32_t ReadTags(const DynVar& identifiers, Hmi::ITagValueNotification* sink) override;
  std::uint32_t WriteTags(const DynVar& identifiers, const DynVar& values) override;
  std::uint32_t ReadTagNames(const DynVar& identifiers, Hmi::INameReadReply* reply) override;
  std::uint32_t BrowseTags(const TextVar& pattern, Hmi::INameReadReply* reply) override;
  std::uint32_t GetTagCount(std::uint32_t* count) override;
  std::uint32_t Flush() override;
  std::uint32_t SubscribeTags(const DynVar& identifiers, Hmi::ITagValueNotification* sink) override;

 protected:
  const UuidVar* OwnId() const override { return &Hmi::IID_ITagValue; }

 private:
  ~TagValueService() override = default;
  Engine& engine_;
};

}  // namespace sim::detail
