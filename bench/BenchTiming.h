#pragma once
// Timing of the benchmarks: medians, so one slow run on a busy machine does
// not decide a ratio.
#include <QElapsedTimer>

#include <algorithm>
#include <functional>
#include <vector>

namespace vm::bench {

// Median, fastest and slowest run.
struct Spread {
    double median = 0, min = 0, max = 0;
};

inline Spread spreadOf(std::vector<double> v)
{
    if (v.empty())
        return {};
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v.front(), v.back()};
}

inline double median(std::vector<double> values) { return spreadOf(std::move(values)).median; }

// Milliseconds of `work` over `runs`; `prepare` runs untimed before each.
inline Spread spreadMs(int runs, const std::function<void()> &work, const std::function<void()> &prepare = {})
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
    return spreadOf(std::move(t));
}

inline double medianMs(int runs, const std::function<void()> &work, const std::function<void()> &prepare = {})
{
    return spreadMs(runs, work, prepare).median;
}

} // namespace vm::bench
