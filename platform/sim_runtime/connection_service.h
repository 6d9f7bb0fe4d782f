// IHmiConnection of the simulated runtime: reads, mode changes and writes on the plant's
// connections. Each GetInterface gives a new one; the calls may come from any thread, and the
// answers go out on the runtime's threads, never inside the call.
#pragma once

#include <cstdint>

#include "host/hmi_interfaces.h"
#include "platform/sim_runtime/engine.h"
#include "platform/sim_runtime/runtime_object.h"

namespace sim::detail {

class ConnectionService final : public RuntimeObject<Hmi::IHmiConnection> {
 public:
  explicit ConnectionService(Engine& engine) : engine_(engine) {}

  std::uint32_t ReadStatus(const DynVar& identifiers, Hmi::IHmiConnectionReadReply* reply) override;
  std::uint32_t ReadDetails(const DynVar& identifiers, Hmi::IHmiConnectionReadReply* reply) override;
  std::uint32_t WriteAddress(const PerixIdentifierVar& identifier, const TextVar& address,
                             Hmi::IHmiConnectionWriteReply* reply) override;
  std::uint32_t Disable(const DynVar& identifiers, Hmi::IHmiConnectionCommandReply* reply) override;
  std::uint32_t Enable(const DynVar& identifiers, Hmi::IHmiConnectionCommandReply* reply) override;
  std::uint32_t WriteParameters(const PerixIdentifierVar& identifier, const MappingVar& parameters,
                                Hmi::IHmiConnectionWriteReply* reply) override;

 protected:
  const UuidVar* OwnId() const override { return &Hmi::IID_IHmiConnection; }

 private:
  ~ConnectionService() override = default;
  std::uint32_t Read(Operation operation, const DynVar& identifiers, Hmi::IHmiConnectionReadReply* reply);
  std::uint32_t ChangeMode(Operation operation, const DynVar& identifiers, Hmi::IHmiConnectionCommandReply* reply);

  Engine& engine_;
};

}  // namespace sim::detail
