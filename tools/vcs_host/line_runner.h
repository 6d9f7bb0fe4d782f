// Carries out verb lines one after another on a session and says which of them failed. A
// request that ended with a failure code is held until the next verb: an expect there checks
// it instead. Shared by scripts, the piped and the interactive shell, and scenario cases; runs
// on the session's thread.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "tools/vcs_host/host_output.h"
#include "tools/vcs_host/host_session.h"

namespace vcs_host {

class LineRunner {
 public:
  struct Rules {
    bool stopAtFailure = true;   // a failed request ends the run before the next verb
    bool judgeRequests = true;   // false: only errors of lines count (a person's shell)
  };
  // Takes each failure as "SOURCE:LINE: text"; by default it is printed as an error.
  using FailureSink = std::function<void(const std::string& failure)>;

  LineRunner(HostSession& session, HostOutput& output, std::string source, Rules rules, FailureSink sink = {});

  // false when this line, or the request before it, failed (reported already); when the run
  // stops at failures, a verb after an unchecked failed request is not carried out.
  bool Run(int number, const std::string& line, bool echo);
  // At the end of the input: a failed request that nothing checked.
  bool Finish() { return ReportUnchecked(); }

 private:
  struct Unchecked {
    int number;
    std::string text;
  };

  bool ReportUnchecked();
  bool Report(int number, const std::string& error);

  HostSession& session_;
  HostOutput& output_;
  const std::string source_;  // "" in a shell
  const Rules rules_;
  const FailureSink sink_;
  std::optional<Unchecked> unchecked_;
};

}  // namespace vcs_host
