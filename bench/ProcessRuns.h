#pragma once

#include "Median.h"

#include <algorithm>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

// Whole programs run from a benchmark: the command as its words, the first one found on the PATH.
using TCommand = std::vector<std::string>;

// A command with the file its standard input reads (none: it inherits the benchmark's).
struct TFedCommand
{
    TCommand command;
    std::string input;
};

struct TProcessRun
{
    double seconds = -1; // the wall time; negative when the command could not be started or failed
    double peakMb = 0;   // the peak resident memory of the process (and of any it waited for)
};

// Runs a command to its end with its output going to a file descriptor, its errors to
// /dev/null, and its input from the file named, if any.
TProcessRun RunProcess(const TCommand &command, int output, const std::string &input = std::string());

// The lines a command writes, or -1 when it fails.
long OutputLines(const TCommand &command, const std::string &input = std::string());

// Runs the commands in turns, each first in its share of the turns so that all meet the same
// load on a shared machine, once per benchmark iteration; gives each command's median wall
// time in seconds, or nothing when a run failed. The first command's times are the
// iteration times.
template <typename State>
std::vector<double> MediansInTurns(State &state, const std::vector<TFedCommand> &commands);

template <typename State>
std::vector<double> MediansInTurns(State &state, const std::vector<TFedCommand> &commands)
{
    const int devNull = open("/dev/null", O_WRONLY);
    std::vector<std::vector<double>> times(commands.size());
    size_t turn = 0;
    for (auto _ : state) {
        std::vector<size_t> order(commands.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = (i + turn) % order.size();
        ++turn;
        std::vector<double> run(commands.size());
        for (const size_t i : order)
            run[i] = RunProcess(commands[i].command, devNull, commands[i].input).seconds;
        if (std::any_of(run.begin(), run.end(), [](double time) { return time < 0; })) {
            state.SkipWithError("a run failed");
            close(devNull);
            return {};
        }
        state.SetIterationTime(run[0]);
        for (size_t i = 0; i < run.size(); ++i)
            times[i].push_back(run[i]);
    }
    close(devNull);
    std::vector<double> medians;
    for (const std::vector<double> &each : times)
        medians.push_back(Median(each));
    return medians;
}
