#pragma once
// The run's results as files for CI servers: JUnit XML (one test case per request: a
// failing status is a <failure>, a call that failed an <error>, requests left out by
// --bail are <skipped>) and a JSON document with the same facts.

#include <string>
#include <vector>

#include "tools/tarnwick-cli/run_outcome.h"

namespace tarnwick::cli {

std::string junit_report(const std::string& project_name, const std::vector<RunOutcome>& outcomes,
                         const RunTotals& totals);

std::string json_report(const std::string& project_folder, const std::vector<RunOutcome>& outcomes,
                        const RunTotals& totals);

}  // namespace tarnwick::cli
