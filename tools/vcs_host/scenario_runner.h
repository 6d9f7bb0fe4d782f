// "vcs-host test FILE...": runs the cases of scenario files one after another, each on a
// fresh session over the same component and on the plant as it was installed, with its steps
// at their times. What a case prints is kept for the report; the host prints a line per case
// and a summary, and writes a JUnit report when asked. Runs on the main thread.
#pragma once

#include <string>
#include <vector>

#include "host/cf_connection_source.h"
#include "tools/vcs_host/host_output.h"
#include "tools/vcs_host/host_session.h"
#include "tools/vcs_host/plant_definition.h"
#include "tools/vcs_host/scenario_file.h"

namespace vcs_host {

struct ScenarioRun {
  int status = 0;      // 0 all cases passed, 1 one failed or did not run, 2 the report cannot be written
  bool stuck = false;  // a request of a case is still running in the module
};

ScenarioRun RunScenarios(HmiGfx::IConnectionSource* source, const HostSession::Options& options, HostOutput& output,
                         const PlantDefinition& plant, const std::vector<ScenarioFile>& files,
                         const std::string& junitPath);

}  // namespace vcs_host
