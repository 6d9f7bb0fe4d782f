// Work that the calling thread cannot do itself runs on a thread of the module's own: a
// broker whose last reference goes on its own worker thread cannot wait there for that
// worker to end. WaitForBackgroundWork (CfExitModule) returns once every such thread has
// ended, so that no module code runs on them afterwards. Any thread.
#pragma once

#include <functional>

namespace HmiGfx {

// Runs work on a new thread of the module; on the calling thread when no thread can be had.
void RunInBackground(std::function<void()> work);
// Returns once all work handed to RunInBackground so far has ended and its threads are gone.
void WaitForBackgroundWork();

}  // namespace HmiGfx
