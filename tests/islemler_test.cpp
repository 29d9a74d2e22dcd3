// The operation routines, at the level of bits: what the dialogue's six digits cannot show.
#define main hesap_main
#include "hesap.cpp"
#undef main

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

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
TEST(Usal, SayacinSinirindaDurur)
{
    EXPECT_EQ(bitler(uygula(usal, -1.0f, inf)), bitler(-1.0f));
}

} // namespace
