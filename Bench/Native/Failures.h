// Failures of a measurement turned into text: in-house exceptions (thrown by pointer) and standard ones.
#pragma once

#include <functional>
#include <string>

#include <benchmark/benchmark.h>

namespace AmbrelBench {

// Runs the action; returns what went wrong, or the empty text.
std::string FailureOf(const std::function<void()>& action);

// Runs a benchmark's body; a failure skips the benchmark with its message.
void RunGuarded(benchmark::State& state, const std::function<void()>& body);

} // namespace AmbrelBench
