// SPDX-License-Identifier: MIT

// As a Release build compiles the library's checks, whatever the test target defines.
#undef SCENEVIEW_CHECKS

#include <sceneview/platform/draw/check.h>
#include <sceneview/platform/draw/tests/check_off_probe.h>

namespace sceneview::check_test {

bool CountEvaluation(int* evaluations) {
    ++*evaluations;
    return true;
}

int EvaluationsWithChecksOff() {
    int evaluations = 0;
    SCENEVIEW_CHECK(CountEvaluation(&evaluations));
    return evaluations;
}

void BrokenCheckWithChecksOff() {
    const int count = -1;
    SCENEVIEW_CHECK(count >= 0);
}

}  // namespace sceneview::check_test
