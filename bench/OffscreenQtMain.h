#pragma once

// The main of a benchmark program that shows widgets: an offscreen application on main's stack, made before
// and destroyed before the program's statics (destroyed among them, in the exit handlers, it crashed on
// input devices already gone).
#include <benchmark/benchmark.h>

#include <QApplication>

#define LUMARIX_OFFSCREEN_QT_BENCHMARK_MAIN()                                                                  \
    int main(int argc, char** argv)                                                                            \
    {                                                                                                          \
        qputenv("QT_QPA_PLATFORM", "offscreen");                                                               \
        QApplication app(argc, argv);                                                                          \
        benchmark::Initialize(&argc, argv);                                                                    \
        if (benchmark::ReportUnrecognizedArguments(argc, argv))                                                \
            return 1;                                                                                          \
        benchmark::RunSpecifiedBenchmarks();                                                                   \
        benchmark::Shutdown();                                                                                 \
        return 0;                                                                                              \
    }
