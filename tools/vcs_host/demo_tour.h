// The guided tour of "demo": every operation on the built-in plant, one failure of each
// kind the module reports, and a subscription that shows live status changes, each step
// with a one-line explanation. Runs on the session's thread.
#pragma once

#include <string>
#include <vector>

#include "tools/vcs_host/host_output.h"
#include "tools/vcs_host/host_session.h"

namespace vcs_host {

struct DemoStep {
  std::string explanation;
  std::vector<std::string> lines;  // verbs; {REF:SYS::NAME} stands for that connection's REF text
};

const std::vector<DemoStep>& DemoSteps();
// The connections of the plant the tour works on (not those it shows as unknown): a plant
// given with --plant must have them all.
std::vector<std::string> TourConnections();
// 0 at the end of the tour (failures of the module are part of it and are shown);
// 1 when the tour could not go on (a request never ended).
int RunDemo(HostSession& session, HostOutput& output);

}  // namespace vcs_host
