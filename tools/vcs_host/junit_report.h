// The results of scenario cases as a JUnit XML report, the form CI systems read: one
// <testsuite> per scenario file, one <testcase> per case, a <failure> for a failed case, an
// <error> for one that could not run, and what the case printed as <system-out>. Pure text.
#pragma once

#include <string>
#include <vector>

#include "tools/vcs_host/case_result.h"

namespace vcs_host {

std::string JUnitReport(const std::vector<CaseResult>& results);
// Text as XML character data or attribute value: markup characters as entities, and what XML
// cannot hold (control characters, bytes that are no UTF-8) as visible escapes.
std::string XmlEscaped(const std::string& text);

}  // namespace vcs_host
