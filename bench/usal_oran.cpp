// SPDX-License-Identifier: MIT
// The slowest power against a fixed piece of plain work, both measured in one run: the costliest
// bases at the exponent 2^31, each at its best of several calls, and a few bases far from 1,
// against a chain of 257,000 dependent binary32 multiplications, at its best too.  The ratio
// hardly depends on the machine;
// a stopping rule of the engine that is broken without changing a bit of any result shows as a
// ratio several times larger.  Prints both figures and the ratio; exits 1 above the limit (3, or
// the first argument).
//
//   usal_oran [LIMIT]
#include "kuvvet.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

using Saat = std::chrono::steady_clock;

constexpr std::uint32_t en_uzun = 2147483646; // the multiplications of the exponent 2^31
constexpr int zincir = 257000;

volatile float giris = 0, cikis = 0; // keep the optimizer from computing anything ahead

template <class F> double en_iyisi(int kez, F &&is)
{
    double en_iyi = 1e30;
    for (int i = 0; i < kez; ++i) {
        const auto bas = Saat::now();
        is();
        en_iyi = std::min(en_iyi, std::chrono::duration<double, std::micro>(Saat::now() - bas).count());
    }
    return en_iyi;
}

// One power of 1 + k units of the last place above 1 (k > 0) or below it (k < 0).
double guc(std::int64_t uzaklik, int kez)
{
    giris = bitlerden(static_cast<std::uint32_t>(0x3F800000 + uzaklik));
    return en_iyisi(kez, [] { cikis = kuvvet(giris, en_uzun); });
}

} // namespace

int main(int argc, char **argv)
{
    const double sinir = argc > 1 ? std::atof(argv[1]) : 3.0;
    // Around the distances where a power costs most (the benchmark's sweep finds them): near the
    // square roots of 2^23 above 1 and of 2^24 below, where the step begins to change at every
    // step, and where whole binades begin to be multiplied through.
    std::vector<std::pair<double, std::int64_t>> sureler;
    for (const std::int64_t merkez : {2051, 2400, 2896, -4093, -5000, -5793})
        for (std::int64_t k = merkez - 32; k <= merkez + 32; ++k)
            sureler.emplace_back(guc(k, 3), k);
    std::sort(sureler.rbegin(), sureler.rend());
    sureler.resize(10);
    for (auto &[sure, uzaklik] : sureler)
        sure = guc(uzaklik, 20);
    // Far from 1 the loop ends at 0, inf or a fixed point within a few hundred steps, whatever the
    // exponent; only the time shows a stop that is missed there, so these bases are timed too.
    for (const float taban : {3.0f, 0.25f, 1000.0f, 0.001f, 1e-30f})
        sureler.emplace_back(guc(static_cast<std::int64_t>(bitleri(taban)) - 0x3F800000, 1),
                             static_cast<std::int64_t>(bitleri(taban)) - 0x3F800000);
    const auto en_yavas = *std::max_element(sureler.begin(), sureler.end());

    giris = bitlerden(0x3F7FFFFFu);
    const double carpmalar = en_iyisi(20, [] {
        float r = giris;
        const float taban = giris;
        for (int i = 1; i < zincir; ++i)
            r *= taban;
        cikis = r;
    });
    const double oran = en_yavas.first / carpmalar;
    std::printf("slowest power: %.1f us (distance %lld); %d dependent multiplications: %.1f us; ratio %.2f "
                "(limit %.2f)\n",
                en_yavas.first, static_cast<long long>(en_yavas.second), zincir, carpmalar, oran, sinir);
    return oran > sinir ? 1 : 0;
}
