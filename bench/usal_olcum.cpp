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
BENCHMARK(yukari)->Arg(1)->Arg(64)->Arg(512)->Arg(1024)->Arg(1500)->Arg(2051)->Arg(2400)->Arg(3000)->Arg(8192)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(asagi)->Arg(1)->Arg(2)->Arg(64)->Arg(1024)->Arg(2048)->Arg(3000)->Arg(3597)->Arg(4093)->Arg(5000)->Arg(16384)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(sayarak)->Arg(1)->Arg(4093)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
