#pragma once

#include <string>
#include <vector>

// Whole programs run from a benchmark: the command as its words, the first one found on the PATH.
using TCommand = std::vector<std::string>;

struct TProcessRun
{
    double seconds = -1; // the wall time; negative when the command could not be started or failed
    double peakMb = 0;   // the peak resident memory of the process (and of any it waited for)
};

// Runs a command to its end with its output going to a file descriptor and its errors to
// /dev/null.
TProcessRun RunProcess(const TCommand &command, int output);

// The lines a command writes, or -1 when it fails.
long OutputLines(const TCommand &command);
