// How many of the module's own reference-counted objects of each kind are alive, so that
// tests can check that every command, handle and subscription it made has been released
// again (reply and notification sinks are counted in replies/live_sinks.h). Any thread.
#pragma once

#include <cstdint>

namespace HmiGfx {

enum class LiveKind { kCommand, kHandle, kSubscription, kCount };

void ObjectMade(LiveKind kind);
void ObjectGone(LiveKind kind);
std::uint32_t LiveObjects(LiveKind kind);

// Counts one object of kind for its life; a member of the counted class.
template <LiveKind kKind>
class CLiveObject {
 public:
  CLiveObject() { ObjectMade(kKind); }
  CLiveObject(const CLiveObject&) { ObjectMade(kKind); }
  CLiveObject& operator=(const CLiveObject&) = default;
  ~CLiveObject() { ObjectGone(kKind); }
};

}  // namespace HmiGfx
