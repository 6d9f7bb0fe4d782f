// IName of the simulated runtime: identifiers by name, and the connections whose names match
// patterns. Each GetInterface gives a new one; calls from any thread, answers on the
// runtime's threads.
#pragma once

#include <cstdint>

#include "host/hmi_interfaces.h"
#include "platform/sim_runtime/engine.h"
#include "platform/sim_runtime/runtime_object.h"

namespace sim::detail {

class NameService final : public RuntimeObject<Hmi::IName> {
 public:
  explicit NameService(Engine& engine) : engine_(engine) {}

  std::uint32_t LookupNamesById(const DynVar& identifiers, Hmi::INameReadReply* reply) override;
  std::uint32_t LookupIdsByName(const DynVar& names, const DynVar& kinds, Hmi::INameReadReply* reply) override;
  std::uint32_t ReadAttributes(const DynVar& identifiers, const DynVar& attributes, Hmi::INameReadReply* reply) override;
  std::uint32_t ReadObjects(const DynVar& systems, const DynVar& namePatterns, const DynVar& kinds,
                            const DynVar& identifiers, const TextVar& text, std::uint32_t languageId,
                            std::uint32_t depth, std::int16_t flags, const DynVar& attributeNames,
                            Hmi::INameReadReply* reply) override;

 protected:
  const UuidVar* OwnId() const override { return &Hmi::IID_IName; }

 private:
  ~NameService() override = default;
  Engine& engine_;
};

}  // namespace sim::detail
