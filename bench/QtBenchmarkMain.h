#pragma once
// The main function of a benchmark that needs a QApplication (widgets, pixmaps, the
// pointer, the icon theme), as BENCHMARK_MAIN is for one that does not.
#include "platform/HeapReuse.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#define TESSARY_QT_BENCHMARK_MAIN()                                                                \
    int main(int argc, char** argv) {                                                              \
        tessary::keepFreedHeapForReuse(); /* as the program does */                                \
        QApplication app(argc, argv);                                                              \
        benchmark::Initialize(&argc, argv);                                                        \
        benchmark::RunSpecifiedBenchmarks();                                                       \
        benchmark::Shutdown();                                                                     \
        return 0;                                                                                  \
    }
