// The sample data set for the tests that play the sample city, written once per test process: the
// first test's data root gets it from the writers (WriteSampleDataSet) and a copy is kept aside;
// every later test of the process gets a copy of that, the same files without writing them again.
#pragma once
#include <string>

// Puts the sample data set into `root` (ending with '/'); null when done, else what failed (the
// `what` of the writer's step, or "copy").
const char* CopySampleDataSet(const std::string& root);
