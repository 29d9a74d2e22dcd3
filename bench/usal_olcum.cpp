// SPDX-License-Identifier: MIT
// How long one power takes, on the bases whose loops are longest or costliest to count: near 1
// from above and below, with trajectories through the subnormals, for the exponent 2147483647
// (every larger one counts the same).  The plain counted loop runs beside them for scale.
#include "kuvvet.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

namespace {

constexpr std::uint32_t en_uzun = 2147483646; // the multiplications of the exponent 2^31

// 1 + k * 2^-23 and 1 - k * 2^-24: the units of the last place on each side of 1.
void guc(benchmark::State &durum, std::int64_t yon)
{
    float taban = bitlerden(static_cast<std::uint32_t>(0x3F800000 + yon * durum.range(0))), sonuc = 0;
    for (auto _ : durum) {
        benchmark::DoNotOptimize(taban);
        sonuc = kuvvet(taban, en_uzun);
        benchmark::DoNotOptimize(sonuc);
    }
}

void yukari(benchmark::State &durum) { guc(durum, 1); }
void asagi(benchmark::State &durum) { guc(durum, -1); }

// The loop itself, 10^6 multiplications: at this rate 2^31 take thousands of times longer.
void sayarak(benchmark::State &durum)
{
    float taban = bitlerden(0x3F800000u - static_cast<std::uint32_t>(durum.range(0))), sonuc = 0;
    for (auto _ : durum) {
        benchmark::DoNotOptimize(taban);
        float r = taban;
        for (std::int32_t sayac = 1; sayac < 1000000; ++sayac)
            r *= taban;
        sonuc = r;
        benchmark::DoNotOptimize(sonuc);
    }
}

// The slowest call of all: every distance from 1 to 6000 units of the last place on each side of
// 1, where the costliest lie, and a geometric spread beyond, up to 0.5 and 2.  Each base takes the
// best of three calls; the 30 slowest are then timed again at the best of 20, so that a moment
// when the machine was busy is not taken for the cost.  The counters give the slowest time in
// microseconds and its distance, negative below 1.
double en_iyisi(std::int64_t uzaklik, int kez)
{
    float taban = bitlerden(static_cast<std::uint32_t>(0x3F800000 + uzaklik)), sonuc = 0;
    double en_iyi = 1e30;
    for (int i = 0; i < kez; ++i) {
        const auto bas = std::chrono::steady_clock::now();
        sonuc = kuvvet(taban, en_uzun);
        benchmark::DoNotOptimize(sonuc);
        const std::chrono::duration<double, std::micro> sure = std::chrono::steady_clock::now() - bas;
        en_iyi = std::min(en_iyi, sure.count());
    }
    return en_iyi;
}

void tarama(benchmark::State &durum)
{
    std::vector<std::pair<double, std::int64_t>> sureler;
    for (auto _ : durum) {
        for (double k = 1; k < 0x400000; k = k < 6000 ? k + 1 : k * 1.01)
            for (const std::int64_t yon : {1, -1})
                sureler.emplace_back(en_iyisi(yon * static_cast<std::int64_t>(k), 3),
                                     yon * static_cast<std::int64_t>(k));
        std::sort(sureler.rbegin(), sureler.rend());
        sureler.resize(30);
        for (auto &[sure, uzaklik] : sureler)
            sure = en_iyisi(uzaklik, 20);
    }
    const auto en_yavas = *std::max_element(sureler.begin(), sureler.end());
    durum.counters["en_yavas_us"] = en_yavas.first;
    durum.counters["uzaklik"] = static_cast<double>(en_yavas.second);
}
BENCHMARK(tarama)->Iterations(1)->Unit(benchmark::kMillisecond);

// The distances where a power costs most, found by a sweep, and the ends.  Near 2896 and 5793, the
// square roots of 2^23 and 2^24, the step begins to change at every step, and from there on whole
// binades are multiplied through.
void uzakliklar(benchmark::internal::Benchmark *b, std::initializer_list<int> k)
{
    for (int u : k)
        b->Arg(u);
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(yukari)->Apply([](auto *b) { uzakliklar(b, {1, 64, 1024, 2051, 2400, 2896, 8192}); });
BENCHMARK(asagi)->Apply([](auto *b) { uzakliklar(b, {1, 2, 64, 2048, 4093, 5000, 5793, 16384}); });
BENCHMARK(sayarak)->Apply([](auto *b) { uzakliklar(b, {1, 4093}); });

} // namespace

BENCHMARK_MAIN();
