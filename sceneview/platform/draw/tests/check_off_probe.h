// SPDX-License-Identifier: MIT

#pragma once

// Checks made in a file built with SCENEVIEW_CHECKS undefined, as in a Release build, for the
// test target whose own files have it defined.

namespace sceneview::check_test {

// Counts one evaluation of a check's condition, which it lets hold.
bool CountEvaluation(int* evaluations);
// How many times the condition of one check was evaluated.
int EvaluationsWithChecksOff();
// Makes a check whose condition is false, and returns.
void BrokenCheckWithChecksOff();

}  // namespace sceneview::check_test
