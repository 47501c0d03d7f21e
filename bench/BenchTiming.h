#pragma once
// Timing of the benchmarks: medians, so one slow run on a busy machine does
// not decide a ratio.
#include <QElapsedTimer>

#include <algorithm>
#include <functional>
#include <vector>

namespace vm::bench {

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Median milliseconds of `work` over `runs`; `prepare` runs untimed before each.
inline double medianMs(int runs, const std::function<void()> &work, const std::function<void()> &prepare = {})
{
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        if (prepare)
            prepare();
        QElapsedTimer timer;
        timer.start();
        work();
        t.push_back(timer.nsecsElapsed() / 1e6);
    }
    return median(std::move(t));
}

} // namespace vm::bench
