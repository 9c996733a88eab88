#pragma once

#include "Median.h"

#include <chrono>
#include <functional>
#include <vector>

// Runs the ways of doing one thing in turns, once per benchmark iteration, each first in its
// share of the turns so that all meet the same load on this shared machine; gives each way's
// median wall time in seconds. The first way's times are the iteration times.
template <typename State>
std::vector<double> InProcessMedians(State &state, const std::vector<std::function<void()>> &ways)
{
    using Clock = std::chrono::steady_clock;
    std::vector<std::vector<double>> times(ways.size());
    std::vector<double> run(ways.size());
    size_t turn = 0;
    for (auto _ : state) {
        for (size_t k = 0; k < ways.size(); ++k) {
            const size_t i = (k + turn) % ways.size();
            const auto start = Clock::now();
            ways[i]();
            run[i] = std::chrono::duration<double>(Clock::now() - start).count();
        }
        ++turn;
        state.SetIterationTime(run[0]);
        for (size_t i = 0; i < run.size(); ++i)
            times[i].push_back(run[i]);
    }
    std::vector<double> medians;
    for (const std::vector<double> &each : times)
        medians.push_back(Median(each));
    return medians;
}
