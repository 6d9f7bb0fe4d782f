/*
 * Draws each field of one fault from the fuzz data and arms it for the drawn operation in the
 * shared simulated runtime. What is held back is replaced after its draw, not skipped, so the same
 * bytes give the same remaining fields whatever held says. Once the data runs out, the provider
 * yields its lowest values: code 0, one part, no delay, and sticky.
 */
#include "fuzz/support/fault_maker.h"

#include <string>

#include "fuzz/support/verbose_log.h"

namespace fuzz_support {

namespace {

// The literals cover both sides of bit 31: 0x80000000 is the lowest code with it, 0x7FFFFFFF the
// highest without.
constexpr std::uint32_t kCodes[] = {sim::kCodeInvalidArgument, sim::kCodeNotRunning,    sim::kCodeInvalidPointer,
                                    sim::kCodeUnknownObject,   sim::kCodeNotConnected,  sim::kCodeAccessDenied,
                                    0x80B18004u,               0x80000000u,             0xFFFFFFFFu,
                                    sim::kCodeGeneral,         0x00000001u,             0x7FFFFFFFu};

}  // namespace

void InjectRandomFault(FuzzedDataProvider& data, const HeldBack& held) {
  using Kind = sim::Fault::Kind;
  // The range includes its upper end; an operation numbered after SubscriptionEnd would not be
  // drawn.
  const auto operation =
      static_cast<sim::Operation>(data.ConsumeIntegralInRange<int>(0, static_cast<int>(sim::Operation::SubscriptionEnd)));
  sim::Fault fault;
  fault.kind = data.PickValueInArray({Kind::kInterfaceMissing, Kind::kInterfaceNull, Kind::kRefuse, Kind::kFailResult,
                                      Kind::kNullList, Kind::kNeverAnswer, Kind::kLate, Kind::kParts,
                                      Kind::kPartsFromThreads, Kind::kAnnounceMore, Kind::kAnnounceFewer});
  if (fault.kind == Kind::kNeverAnswer && held.neverAnswer) fault.kind = Kind::kFailResult;
  fault.code = data.ConsumeBool() ? data.PickValueInArray(kCodes) : data.ConsumeIntegral<std::uint32_t>();
  // Sets bit 31 and keeps the rest: 0x00000001 becomes 0x80000001. Other kinds keep their code as
  // drawn.
  if (fault.kind == Kind::kRefuse && held.refuseWithoutBit31) fault.code |= 0x80000000u;
  fault.parts = data.ConsumeIntegralInRange<std::uint32_t>(1, 5);
  // Mostly the claims that wrap (every list 0xFFFFFFFF entries, or none), else any difference.
  fault.announce = data.ConsumeBool() ? 0xFFFFFFFFu : data.ConsumeIntegral<std::uint32_t>();
  fault.delay = std::chrono::milliseconds(data.ConsumeIntegralInRange(0, 20));
  fault.sticky = data.ConsumeIntegralInRange(0, 3) == 0;
  fault.endAtClaim = data.ConsumeBool();
  const bool nameQuery = operation == sim::Operation::GetNameInterface || operation == sim::Operation::ReadObjects;
  // Overrides whatever kind was chosen above, including the failed result put in place of a
  // missing answer.
  if (nameQuery && held.nameQueryFailures) fault.kind = Kind::kLate;
  sim::SimRuntime::Instance().InjectFault(operation, fault);
  if (Verbose()) {
    Log(std::string("fault ") + sim::OperationName(operation) + " " + sim::FaultKindName(fault.kind) + " code " +
        std::to_string(fault.code) + " parts " + std::to_string(fault.parts) + " announce " +
        std::to_string(fault.announce) + (fault.endAtClaim ? " end at claim" : "") + " delay " +
        std::to_string(fault.delay.count()) + (fault.sticky ? " sticky" : ""));
  }
}

}  // namespace fuzz_support
