// How long one power takes, on the bases whose loops are longest or costliest to count: near 1
// from above and below, with trajectories through the subnormals, for the exponent 2147483647
// (every larger one counts the same).  The plain counted loop runs beside them for scale.
#define main hesap_main
#include "hesap.cpp"
#undef main

#include <benchmark/benchmark.h>

namespace {

float bitten(std::uint32_t u)
{
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

constexpr float en_uzun = 2147483648.0f; // counts 2147483646 multiplications

// 1 + k * 2^-23 and 1 - k * 2^-24: the units of the last place on each side of 1.
void yukari(benchmark::State &durum)
{
    float taban = bitten(0x3F800000u + static_cast<std::uint32_t>(durum.range(0))), us = en_uzun, sonuc = 0;
    for (auto _ : durum) {
        benchmark::DoNotOptimize(taban);
        usal(&taban, &us, &sonuc);
        benchmark::DoNotOptimize(sonuc);
    }
}

void asagi(benchmark::State &durum)
{
    float taban = bitten(0x3F800000u - static_cast<std::uint32_t>(durum.range(0))), us = en_uzun, sonuc = 0;
    for (auto _ : durum) {
        benchmark::DoNotOptimize(taban);
        usal(&taban, &us, &sonuc);
        benchmark::DoNotOptimize(sonuc);
    }
}

// The loop itself, 10^6 multiplications: at this rate 2^31 take thousands of times longer.
void sayarak(benchmark::State &durum)
{
    float taban = bitten(0x3F800000u - static_cast<std::uint32_t>(durum.range(0))), sonuc = 0;
    for (auto _ : durum) {
        benchmark::DoNotOptimize(taban);
        float r = taban;
        for (std::int32_t sayac = 1; sayac < 1000000; ++sayac)
            r *= taban;
        sonuc = r;
        benchmark::DoNotOptimize(sonuc);
    }
}

// The distances where counting runs and multiplying cost most, found by a sweep, and the ends.
void uzakliklar(benchmark::internal::Benchmark *b, std::initializer_list<int> k)
{
    for (int u : k)
        b->Arg(u);
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(yukari)->Apply([](auto *b) { uzakliklar(b, {1, 64, 512, 1024, 1500, 2051, 2400, 3000, 8192}); });
BENCHMARK(asagi)->Apply([](auto *b) { uzakliklar(b, {1, 2, 64, 1024, 2048, 3000, 3597, 4093, 5000, 16384}); });
BENCHMARK(sayarak)->Apply([](auto *b) { uzakliklar(b, {1, 4093}); });

} // namespace

BENCHMARK_MAIN();
