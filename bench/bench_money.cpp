// Rounding and display text of 1,000,000 amounts through the exact decimal
// routines, beside a plain QString::number(v, 'f', d) loop on the same
// values. Each case reports "x_plain": its time over the plain loop's.
#include "QZBenchSupport.h"
#include "QZMoneyUnit.h"

#include <QString>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <vector>

namespace {

constexpr int kAmounts = 1'000'000;

// Amounts as a sales office has them: prices, areas times prices, small
// fees, some with three or four decimals, a tenth negative.
const std::vector<double>& Amounts()
{
    static const std::vector<double> values = [] {
        std::vector<double> v;
        v.reserve(kAmounts);
        quint64 seed = 0x2545F4914F6CDD1DULL;
        for (int i = 0; i < kAmounts; ++i) {
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
            const quint64 r = seed >> 20;
            double a = 0;
            switch (i % 4) {
            case 0: a = double(r % 100000000) / 100.0; break;          // up to 1,000,000.00
            case 1: a = double(r % 20000) / 100.0 * double(r % 9000 + 3000); break; // area x unit price
            case 2: a = double(r % 1000000) / 1000.0; break;           // three decimals
            default: a = double(r % 10000000) / 10000.0; break;        // four decimals
            }
            v.push_back(i % 10 == 0 ? -a : a);
        }
        return v;
    }();
    return values;
}

// Seconds of one pass of the plain loop (the best of three).
double PlainSeconds(int decimals)
{
    const auto& values = Amounts();
    double best = 1e9;
    for (int run = 0; run < 3; ++run) {
        const auto start = std::chrono::steady_clock::now();
        for (double v : values) {
            QString s = QString::number(v, 'f', decimals);
            benchmark::DoNotOptimize(s);
        }
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

template <class F>
void RunPasses(benchmark::State& state, int decimals, F&& routine)
{
    const auto& values = Amounts();
    double total = 0;
    int passes = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (double v : values) {
            QString s = routine(v);
            benchmark::DoNotOptimize(s);
        }
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++passes;
    }
    state.SetItemsProcessed(state.iterations() * kAmounts);
    if (passes > 0) {
        const double plain = PlainSeconds(decimals);
        state.counters["x_plain"] = (total / passes) / plain;
    }
}

void BM_PlainNumber(benchmark::State& state)
{
    RunPasses(state, 2, [](double v) { return QString::number(v, 'f', 2); });
}

void BM_RoundFloatHalfUp(benchmark::State& state)
{
    RunPasses(state, 2, [](double v) { return RoundFloat(2, kRoundHalfUp, v); });
}

void BM_RoundFloatSixUp(benchmark::State& state)
{
    RunPasses(state, 2, [](double v) { return RoundFloat(2, kRoundSixUp, v); });
}

void BM_FormatMoney(benchmark::State& state)
{
    RunPasses(state, 2, [](double v) { return FormatMoney(2, true, v); });
}

void BM_RoundFloatText(benchmark::State& state)
{
    // the NUMERIC-column path: amounts arriving as text
    static const std::vector<QString> texts = [] {
        std::vector<QString> t;
        t.reserve(kAmounts);
        for (double v : Amounts())
            t.push_back(QString::number(v, 'f', 4));
        return t;
    }();
    std::size_t i = 0;
    RunPasses(state, 2, [&](double) { return RoundFloat(2, kRoundHalfUp, texts[i++ % texts.size()]); });
}

} // namespace

BENCHMARK(BM_PlainNumber)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoundFloatHalfUp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoundFloatSixUp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatMoney)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoundFloatText)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.PrintCounter("BM_RoundFloatHalfUp", "x_plain", "bench_money RoundFloat", 1.5);
    reporter.PrintCounter("BM_RoundFloatSixUp", "x_plain", "bench_money RoundFloat six-up", 1.5);
    reporter.PrintCounter("BM_RoundFloatText", "x_plain", "bench_money RoundFloat of a text", 1.5);
    reporter.PrintCounter("BM_FormatMoney", "x_plain", "bench_money FormatMoney", 2.5);
    return 0;
}
