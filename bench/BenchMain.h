#pragma once

#include <QCoreApplication>

#include <benchmark/benchmark.h>

// The main function of a benchmark program whose benchmarks are registered statically:
// the store's number formats need an application object.
#define LOKARA_BENCHMARK_MAIN()                                                                                        \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        QCoreApplication app(argc, argv);                                                                              \
        benchmark::Initialize(&argc, argv);                                                                            \
        benchmark::RunSpecifiedBenchmarks();                                                                           \
        benchmark::Shutdown();                                                                                         \
        return 0;                                                                                                      \
    }
