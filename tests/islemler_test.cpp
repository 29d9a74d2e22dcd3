// SPDX-License-Identifier: MIT
// The operation routines, at the level of bits: what the dialogue's six digits cannot show.
#include "hesap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

using Islem = void (*)(float *, float *, float *);

std::uint32_t bitler(float f)
{
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// The result cell starts with a value no case expects, so a routine that leaves it alone shows.
float uygula(Islem islem, float a, float b)
{
    float sonuc = 12345.0f;
    islem(&a, &b, &sonuc);
    return sonuc;
}

constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

struct Durum {
    const char *ad;
    Islem islem;
    float a, b;
    std::uint32_t beklenen;
};

TEST(Islemler, TekDuyarlikliVeDogruYuvarlanmis)
{
    const Durum durumlar[] = {
        {"0.1 + 0.2 is the float nearest 0.3", topla, 0.1f, 0.2f, 0x3E99999A},
        {"16777216 + 1 ties to even, down", topla, 16777216.0f, 1.0f, 0x4B800000},
        {"16777218 + 1 ties to even, up", topla, 16777218.0f, 1.0f, 0x4B800002},
        {"-0 + -0 is -0", topla, -0.0f, -0.0f, 0x80000000},
        {"-0 + 0 is +0", topla, -0.0f, 0.0f, 0x00000000},
        {"-0 - 0 is -0", cikar, -0.0f, 0.0f, 0x80000000},
        {"2 - 3", cikar, 2.0f, 3.0f, 0xBF800000},
        {"1e30 * 1e30 overflows to +inf", carp, 1e30f, 1e30f, 0x7F800000},
        {"-1e30 * 1e30 overflows to -inf", carp, -1e30f, 1e30f, 0xFF800000},
        {"2^-100 * 2^-40 is subnormal", carp, 0x1p-100f, 0x1p-40f, 0x00000200},
        {"-0 * 5 is -0", carp, -0.0f, 5.0f, 0x80000000},
        {"1 / 3 is the float nearest a third", bol, 1.0f, 3.0f, 0x3EAAAAAB},
        {"-1 / 3 is its negative", bol, -1.0f, 3.0f, 0xBEAAAAAB},
        {"2^-149 / 2 ties to even, to zero", bol, 0x1p-149f, 2.0f, 0x00000000},
        {"3 * 2^-149 / 2 ties to even, up", bol, 0x3p-149f, 2.0f, 0x00000002},
        {"1 / -inf is -0", bol, 1.0f, -inf, 0x80000000},
    };
    for (const Durum &d : durumlar)
        EXPECT_EQ(bitler(uygula(d.islem, d.a, d.b)), d.beklenen) << d.ad;
}

TEST(Islemler, GecersizIslemlerNaNVerir)
{
    EXPECT_TRUE(std::isnan(uygula(cikar, inf, inf)));
    EXPECT_TRUE(std::isnan(uygula(topla, inf, -inf)));
    EXPECT_TRUE(std::isnan(uygula(carp, 0.0f, inf)));
    EXPECT_TRUE(std::isnan(uygula(bol, inf, inf)));
    EXPECT_TRUE(std::isnan(uygula(topla, nan, 1.0f)));
    EXPECT_TRUE(std::isnan(uygula(bol, 1.0f, nan)));
}

TEST(Usal, SayilanTekrarliCarpma)
{
    const Durum durumlar[] = {
        {"2^10", usal, 2.0f, 10.0f, 0x44800000},
        {"exponent 1 gives the base", usal, 2.0f, 1.0f, 0x40000000},
        {"exponent 0 gives the base", usal, 2.0f, 0.0f, 0x40000000},
        {"a negative exponent gives the base", usal, 2.0f, -3.0f, 0x40000000},
        {"-inf gives the base", usal, 2.0f, -inf, 0x40000000},
        {"NaN is not greater, gives the base", usal, 2.0f, nan, 0x40000000},
        {"2.5 counts up to the cube", usal, 2.0f, 2.5f, 0x41000000},
        {"1.0000001 counts up to the square", usal, 2.0f, 1.0000001f, 0x40800000},
        {"(-2)^3", usal, -2.0f, 3.0f, 0xC1000000},
        {"1.5^2", usal, 1.5f, 2.0f, 0x40100000},
        {"10^39 overflows", usal, 10.0f, 39.0f, 0x7F800000},
        {"(-10)^39 overflows to -inf", usal, -10.0f, 39.0f, 0xFF800000},
        {"(-10)^40: the loop goes on past inf", usal, -10.0f, 40.0f, 0x7F800000},
        {"0.5^150 underflows to +0", usal, 0.5f, 150.0f, 0x00000000},
        {"(-0.5)^151 underflows to -0", usal, -0.5f, 151.0f, 0x80000000},
        // Rounded at every step: the power rounded once would be 0x3FCE2533.
        {"1.1^5 stepwise", usal, 1.1f, 5.0f, 0x3FCE2532},
        // The counter is compared exactly: as a float, 33554431 would round up to the exponent
        // and stop one step early, leaving -1.
        {"(-1)^(2^25) counts every step", usal, -1.0f, 0x1p25f, 0x3F800000},
    };
    for (const Durum &d : durumlar)
        EXPECT_EQ(bitler(uygula(d.islem, d.a, d.b)), d.beklenen) << d.ad;
    EXPECT_TRUE(std::isnan(uygula(usal, nan, 5.0f)));
}

// Beyond the counter's largest value the loop stops there, as for the exponent 2147483647: an
// odd power.  +inf included, and it ends.
TEST(Usal, SayacinSinirindaDurur) { EXPECT_EQ(bitler(uygula(usal, -1.0f, inf)), bitler(-1.0f)); }

// The same bits as the loop, or for a NaN a NaN of the same sign.
::testing::AssertionResult ayni(float beklenen, float bulunan)
{
    if (std::isnan(beklenen) ? std::isnan(bulunan) && std::signbit(beklenen) == std::signbit(bulunan)
                             : bitler(beklenen) == bitler(bulunan))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << std::hexfloat << "expected " << beklenen << " (0x" << std::hex
                                         << bitler(beklenen) << "), got " << bulunan << " (0x" << bitler(bulunan)
                                         << ")";
}

float bitten(std::uint32_t u)
{
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

// Bases whose loops are long or end in a fixed point: every distance from 1 in units of the
// last place from 1 to about 1e-2 (powers of two among them, whose ties come often), both signs,
// and the neighbourhoods of 0.5 and 2, and the subnormals.
std::vector<float> tabanlar()
{
    std::vector<float> t;
    std::mt19937 rastgele(2026);
    for (double k = 1; k < 200000; k *= 1.6) {
        const auto adim = static_cast<std::uint32_t>(k);
        const std::uint32_t oynat = rastgele() % (adim + 1);
        for (std::uint32_t d : {adim, adim + oynat}) {
            t.push_back(bitten(0x3F800000u + d));
            t.push_back(bitten(0x3F800000u - d));
            t.push_back(-bitten(0x3F800000u - d));
        }
    }
    for (std::uint32_t j = 0; j < 18; j += 3) {
        t.push_back(bitten(0x3F800000u + (1u << j)));
        t.push_back(bitten(0x3F800000u - (3u << j)));
    }
    for (std::uint32_t d : {0u, 1u, 2u, 3u, 1000u, 0x400000u}) {
        t.push_back(bitten(0x3F000000u + d)); // 0.5 and above
        t.push_back(bitten(0x40000000u - d)); // 2 and below
        t.push_back(bitten(0x3F000000u - d)); // 0.5 and below
    }
    for (float f : {0x1p-149f, 0x3p-149f, 0x1p-130f, 0x1.fffffcp-127f, 0x1.8p-126f, 0.3f, 3.7f, 1e-20f, 1e20f, 0.0f,
                    1.0f, inf, nan}) {
        t.push_back(f);
        t.push_back(-f);
    }
    return t;
}

// Every answer, against the loop itself carried along once per base: the counts at which it is
// asked include the small ones, the powers of two and their neighbours, and a spread up to 10^6;
// the exponents are whole or fractional, which counts up to the next whole number.
TEST(Usal, SayilanDonguyleAyniBitler)
{
    constexpr std::uint32_t son = 1000000;
    std::vector<std::uint32_t> sorulan = {0, 1, 2, 3, 4, 5, 7, 10, 100, 1000, son};
    for (std::uint32_t p = 8; p < son; p *= 2)
        sorulan.insert(sorulan.end(), {p - 1, p, p + 1});
    std::mt19937 rastgele(17);
    for (int i = 0; i < 12; ++i)
        sorulan.push_back(rastgele() % son);
    std::sort(sorulan.begin(), sorulan.end());

    for (float b : tabanlar()) {
        float r = b;
        std::uint32_t carpma = 0;
        for (std::uint32_t sor : sorulan) {
            for (; carpma < sor; ++carpma)
                r *= b;
            // count c multiplies for the exponents in (c, c + 1]
            const float us = sor % 2 ? static_cast<float>(sor + 1) : static_cast<float>(sor) + 0.25f;
            ASSERT_TRUE(ayni(r, uygula(usal, b, us))) << std::hexfloat << b << " ^ " << us;
        }
    }
}

// Whole loops of up to 2^31 - 1 multiplications, some of them minutes long, counted once with the
// plain loop.  Most end at inf or at the fixed point their trajectory reaches; the others are
// stopped on the way.
TEST(Usal, UzunDongulerinSonuclari)
{
    const struct {
        std::uint32_t taban, us, beklenen;
    } durumlar[] = {
        {0x00000001, 0x4F000000, 0x00000000}, // 0x1p-149 ^ 2^31 = 0x0p+0
        {0x3F7FE3E8, 0x4F000000, 0x0000048E}, // 0x1.ffc7dp-1 ^ 2^31 = 0x1.238p-139
        {0x3F7FF000, 0x4F000000, 0x00000800}, // 0x1.ffep-1 ^ 2^31 = 0x1p-138
        {0x3F7FF800, 0x4F000000, 0x00001000}, // 0x1.fffp-1 ^ 2^31 = 0x1p-137
        {0x3F7FFC00, 0x4F000000, 0x00002000}, // 0x1.fff8p-1 ^ 2^31 = 0x1p-136
        {0x3F7FFE00, 0x4F000000, 0x00004000}, // 0x1.fffcp-1 ^ 2^31 = 0x1p-135
        {0x3F7FFFC0, 0x4F000000, 0x00020000}, // 0x1.ffff8p-1 ^ 2^31 = 0x1p-132
        {0x3F7FFFFE, 0x4F000000, 0x00400000}, // 0x1.fffffcp-1 ^ 2^31 = 0x1p-127
        {0x3F7FFFFF, 0x4F000000, 0x00800000}, // 0x1.fffffep-1 ^ 2^31 = 0x1p-126
        {0x3F800001, 0x4F000000, 0x7F800000}, // 0x1.000002p+0 ^ 2^31 = inf
        {0x3F800100, 0x4F000000, 0x7F800000}, // 0x1.0002p+0 ^ 2^31 = inf
        {0x3F800800, 0x4F000000, 0x7F800000}, // 0x1.001p+0 ^ 2^31 = inf
        {0x3F801006, 0x4F000000, 0x7F800000}, // 0x1.00200cp+0 ^ 2^31 = inf
        {0xBF7FFFFE, 0x4F000000, 0x80400000}, // -0x1.fffffcp-1 ^ 2^31 = -0x1p-127
        {0xBF7FFFFF, 0x4F000000, 0x80800000}, // -0x1.fffffep-1 ^ 2^31 = -0x1p-126
        {0xBF800001, 0x4F000000, 0xFF800000}, // -0x1.000002p+0 ^ 2^31 = -inf
        {0x3F7FFF00, 0x4D8F0D18, 0x00008000}, // 0x1.fffep-1 ^ 300000000 = 0x1p-134
        {0x3F7FFFFE, 0x4E6E6B28, 0x00400000}, // 0x1.fffffcp-1 ^ 1e+09 = 0x1p-127
        {0x3F7FFFFF, 0x4E6E6B28, 0x03E53600}, // 0x1.fffffep-1 ^ 1e+09 = 0x1.ca6cp-120
        {0x3F800001, 0x4D8F0D18, 0x57434600}, // 0x1.000002p+0 ^ 300000000 = 0x1.868cp+47
        {0x3F800100, 0x4D8F0D18, 0x7F800000}, // 0x1.0002p+0 ^ 300000000 = inf
        {0xBF7FFFFF, 0x4E6E6B28, 0x03E53600}, // -0x1.fffffep-1 ^ 1e+09 = 0x1.ca6cp-120
        {0xBF800001, 0x4D8F0D18, 0x57434600}, // -0x1.000002p+0 ^ 300000000 = 0x1.868cp+47
    };
    for (const auto &d : durumlar)
        EXPECT_TRUE(ayni(bitten(d.beklenen), uygula(usal, bitten(d.taban), bitten(d.us))))
            << std::hexfloat << bitten(d.taban) << " ^ " << bitten(d.us);
}

} // namespace
