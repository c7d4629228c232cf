// The logon password hash: PBKDF2-HMAC-SHA256 of one password through the
// program's routine (OpenSSL) beside Qt's per-iteration HMAC path
// (QPasswordDigestor) on the same password, salt and cost. Each case reports
// "x_qt": its time over the Qt path's; "ms_600k" the time of one check at the
// installation's default cost of 600,000 iterations.
#include "QZBenchSupport.h"
#include "QZPasswordUnit.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <benchmark/benchmark.h>

#include <chrono>

namespace {

const QString kPassword = QStringLiteral("口令pw123");
const QByteArray kSalt = QByteArray::fromBase64("XvJSgjv4mrIRyfZpbr69jQ==");
constexpr int kIterations = 100'000;

QByteArray QtDerive(int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, kPassword.toUtf8(), kSalt, iterations, 32);
}

// Seconds of one Qt derivation (the best of three).
double QtSeconds()
{
    static const double seconds = [] {
        double best = 1e9;
        for (int run = 0; run < 3; ++run) {
            const auto start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(QtDerive(kIterations));
            best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        return best;
    }();
    return seconds;
}

template <class F>
void Run(benchmark::State& state, F&& derive)
{
    double total = 0;
    int passes = 0;
    QByteArray key;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        key = derive();
        benchmark::DoNotOptimize(key);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++passes;
    }
    if (passes > 0) {
        const double mean = total / passes;
        state.counters["x_qt"] = mean / QtSeconds();
        state.counters["ms_600k"] = mean * 1000.0 * 600'000 / kIterations;
    }
    // the two paths agree
    if (key != QtDerive(kIterations))
        state.SkipWithError("the keys differ");
}

void BM_QtPasswordDigestor(benchmark::State& state) { Run(state, [] { return QtDerive(kIterations); }); }
void BM_ProgramHash(benchmark::State& state)
{
    Run(state, [] { return DerivePbkdf2Sha256(kPassword, kSalt, kIterations); });
}

} // namespace

BENCHMARK(BM_QtPasswordDigestor)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ProgramHash)->Unit(benchmark::kMillisecond)->Iterations(10);
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The program's hash is no slower than Qt's own path.
    reporter.PrintCounter("BM_ProgramHash", "x_qt", "bench_password PBKDF2", 1.0);
    return 0;
}
