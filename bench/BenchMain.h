#pragma once
// The shared entry of the benchmark programs.

#include "core/Db.h"

#include <functional>

// Runs the program's benchmarks in an offscreen application with recorded message boxes.
// With a fill function they run on a scratch database of the test backend
// (QUILLON_TEST_BACKEND), filled first and with its statistics up to date.
int runBenchmarks(int argc, char** argv, const std::function<void(q::Db&)>& fill = {});
