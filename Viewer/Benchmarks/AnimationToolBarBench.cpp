// The animation tool bar's frame list as the main window sets it when a case opens: the frame numbers of the
// control's count, then the case's state names (none for a particle-trace case), for counts of steps from a
// real 20 to the largest int, beside the baseline of making the count's number texts (what a list holding one
// text per frame costs before the combo box stores them). Run with --benchmark_repetitions for the median and
// range. Needs no display: the application runs on the offscreen platform.

#include "apxAnimationToolBar.h"

#include <QApplication>
#include <QComboBox>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <limits>

namespace {

void BM_NumberTextsOfSteps(benchmark::State& state)
{
    const int steps = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        QStringList texts;
        for (int i = 0; i < steps; ++i) texts.append(QString::number(i));
        benchmark::DoNotOptimize(texts.size());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * steps);
}

void BM_FrameListAtOpen(benchmark::State& state)
{
    const int steps = static_cast<int>(state.range(0));
    apx::AnimationToolBar toolBar;
    for (auto _ : state)
    {
        toolBar.slotUpdateTimestepList(steps);
        benchmark::DoNotOptimize(toolBar.frameComboBox()->count());
        toolBar.setTimeStepStrings(QStringList());
    }
}

// The baseline goes up to the counts whose texts fit in a few megabytes; the list itself to the largest int.
BENCHMARK(BM_NumberTextsOfSteps)->Arg(20)->Arg(1000)->Arg(100000);
BENCHMARK(BM_FrameListAtOpen)->Arg(20)->Arg(1000)->Arg(100000)->Arg(std::numeric_limits<int>::max());

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
