// SPDX-License-Identifier: MIT
// kuvvet(b, n): the exact result of n multiplications of b by itself, each rounded to binary32.
//
// Method.  Write m for |r|.  The sign of r alternates and its magnitude follows m <- fl(m * a),
// a = |b|, a map that only moves one way (up if a > 1, down if a < 1) and so ends at 0, at inf or
// at a fixed point fl(m * a) = m.  Far from 1 (a < 0.5 or a >= 2, or a = 1) that takes at most a
// few hundred steps, and the hardware simply multiplies.  Near 1 it can take all 2^31, so the steps
// are counted instead, in integers, on the 24-bit significand M of m within its binade:
//
//   rising,  a = (Q + D) / Q with Q = 2^23:  fl(m * a) has significand M + M * D / Q, rounded;
//   falling, a = (Q - D) / Q with Q = 2^24:  M - M * D / Q, rounded.
//
// As long as the product stays in m's binade (same exponent, same grid) the rounded significand is
// M +- s with s = round(M * D / Q): M is an integer, so rounding the sum is rounding the fraction.
// M * D < 2^48, so all of this is exact in 64-bit integers.  The step s is the same for every M
// whose M * D lies between the same two thresholds (s - 1/2) Q and (s + 1/2) Q, and each step moves
// M * D by s * D.  So a whole run of equal steps is counted at once: its length is the distance
// to the next threshold divided by s * D, rounded up.  `kosular` does this run after run.  Runs
// next to each other differ by one in s and by Lb or Lb + 1 in length, Lb = floor(Q / (s * D))
// (falling also Lb - 1), so most runs cost a few integer instructions and no division.
//
// Counting stops before any step where that reasoning does not hold, and one hardware
// multiplication takes that step:
//   - a tie, M * D = (s + 1/2) Q: the rounding then depends on the parity of M + s, which the
//     hardware gets right and the run arithmetic does not model;
//   - the edge of the binade: past 2^24 (rising) or below 2^23 (falling) the exponent changes and
//     with it the grid, so the product is rounded at another place;
//   - a step of zero: the fixed point, where the loop stays for good;
//   - a step that moves M * D by Q or more (s * D >= Q): then s changes at every step, runs are one
//     step long, and multiplying is cheaper than counting.  Falling, that holds above the
//     significand `kisa` = (Q - D) Q / D^2, and the hardware multiplies down to it; rising, it
//     holds from some M on to the end of the binade, which the hardware multiplies through.
// Below 2^-126 (the subnormals, reached only falling) the grid is uniform: M is the bit pattern
// itself, the product is M * (Q - D) / Q on the same integer grid, and the lowest normal binade
// shares that grid, which is why the limit there is 2^23 and not 2^23 + 1.  Everything below is
// done in integers, single steps rounded to nearest even by hand, since the hardware is slow on
// subnormal numbers; it ends at the fixed point where a step rounds to nothing.
//
// Cost.  A run costs about 1.3 ns and a hardware step about 1.7 ns on a 2 GHz Xeon, so the cost
// is the number of runs plus the number of steps that cannot be counted.  The latter dominate
// where s * D >= Q over much of every binade: near 1 + 2900 ulp and 1 - 5800 * 2^-24, towards
// the square roots of 2^23 and 2^24, about 2000 multiplications in each of 128 binades, some
// 0.4 ms for the exponent 2^31.  Far from those, 0.01 to 0.3 ms.  bench/usal_olcum measures it.
//
// Checks.  tests/islemler_test.cpp compares the result bit for bit with the plain loop, carried
// along for a few hundred bases (every distance from 1 on both sides in a geometric spread,
// powers of two, near 0.5 and 2, subnormals, special values) at counts up to 10^6, and with
// constants for whole loops of 2^31 multiplications counted once with the plain loop, chosen so
// that each stopping rule above (a tie on a short run, the subnormal grid, the fixed points) is
// reached.  Any change here must keep both, and should be run against the plain loop on many more
// bases before it lands.

#include "kuvvet.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

static float buyukluk(float a, std::uint32_t n);
static float altnormal(std::uint32_t M0, std::uint64_t A, std::uint64_t D, std::uint64_t kisa, std::uint32_t n);
template <bool artan>
static std::uint32_t kosular(std::uint64_t *Mp, std::uint64_t D, std::uint64_t sinir, std::uint32_t n);
static std::uint64_t bol32(std::uint64_t a, std::uint64_t b);

// The sign alternates with the count; a NaN base gives the loop's NaN, sign and all, in one step.
float kuvvet(float b, std::uint32_t n)
{
    if (n == 0)
        return b;
    if (std::isnan(b))
        return b * b;
    return std::copysign(buyukluk(std::fabs(b), n), std::signbit(b) && n % 2 == 0 ? -1.0f : 1.0f);
}

// The magnitude after n multiplications by a, from a: m <- fl(m * a) never changes direction, so
// it ends at 0, inf or a fixed point.  Far from 1 that takes a few hundred steps; near 1 it can
// take all 2^31, and those are counted on the integer significand instead.
static float buyukluk(float a, std::uint32_t n)
{
    float m = a;
    if (!(a >= 0.5f && a < 2.0f) || a == 1.0f) {
        for (; n > 0; --n) {
            const float y = m * a;
            if (y == m)
                break;
            m = y;
        }
        return m;
    }
    // a = (2^23 + D) / 2^23 above 1, a = (2^24 - D) / 2^24 below it
    const bool artan = a > 1;
    const std::uint64_t A = (bitleri(a) & 0x7FFFFFu) | 0x800000u;
    const std::uint64_t Q = artan ? 0x800000u : 0x1000000u, D = artan ? A - Q : Q - A;
    // below this significand (falling, and in the subnormals) a step moves M * D by less than Q,
    // so that equal steps come in runs
    const std::uint64_t kisa = std::min<std::uint64_t>((Q - D) * Q / (D * D), 0xFFFFFFu);
    constexpr float sonsuz = std::numeric_limits<float>::infinity();
    while (n > 0 && m != sonsuz) {
        const std::uint32_t u = bitleri(m);
        if (u < 0x800000u)
            return altnormal(u, A, D, kisa, n);
        std::uint64_t M = (u & 0x7FFFFFu) | 0x800000u;
        // where the step changes at every step there are no runs: the hardware multiplies up to
        // the end of the binade, or, falling, to where the runs begin
        if (((M * D + Q / 2) / Q) * D >= Q) {
            const float alt = bitlerden(u & 0x7F800000u), ust = alt * 2;
            const float dur = artan || kisa < 0x800000u ? alt : bitlerden((u & 0x7F800000u) | (kisa & 0x7FFFFFu));
            do
                m *= a;
            while (--n > 0 && m >= dur && m < ust);
            continue;
        }
        // the lowest binade shares its grid with the subnormals below it
        n = artan ? kosular<true>(&M, D, 0xFFFFFFu, n)
                  : kosular<false>(&M, D, (u >> 23) == 1 ? 0x800000u : 0x800001u, n);
        m = bitlerden((u & 0x7F800000u) | (static_cast<std::uint32_t>(M) & 0x7FFFFFu));
        // the step the runs stopped before: a tie, or across the binade's edge
        if (n > 0) {
            const float y = m * a;
            if (y == m)
                break;
            m = y;
            --n;
        }
    }
    return m;
}

// Below 2^-126 the grid is uniform and a < 1: integers all the way down, since the hardware is
// slow on subnormal numbers.  Ends at a fixed point, at the latest where a step rounds to nothing.
static float altnormal(std::uint32_t M0, std::uint64_t A, std::uint64_t D, std::uint64_t kisa, std::uint32_t n)
{
    std::uint64_t M = M0;
    for (;;) {
        if (M <= kisa)
            n = kosular<false>(&M, D, 0, n);
        if (n == 0)
            break;
        // one step, rounded to nearest even
        const std::uint64_t P = M * A, kalan = P & 0xFFFFFFu;
        std::uint64_t Mn = P >> 24;
        if (kalan > 0x800000u || (kalan == 0x800000u && (Mn & 1)))
            ++Mn;
        if (Mn == M)
            break;
        M = Mn;
        --n;
    }
    return bitlerden(static_cast<std::uint32_t>(M));
}

// Runs of equal steps on one grid of the 24-bit significand M, where a step is
// M <- M +- round(M * D / Q): the step s stays the same while M * D stays between two
// thresholds, so a whole run is counted at once.  Consecutive runs differ by one in s and by
// Lb or Lb + 1 in length (Lb - 1 too when falling), so most runs take a few instructions.  Stops
// before a step it cannot count exactly (a tie, the grid's limit `sinir`, a step of zero, or one
// that moves M * D by Q or more, after which the step changes every time) and returns the steps
// left.
template <bool artan>
static std::uint32_t kosular(std::uint64_t *Mp, std::uint64_t D, std::uint64_t sinir, std::uint32_t n)
{
    constexpr std::uint64_t Q = artan ? 0x800000u : 0x1000000u, yarim = Q / 2;
    std::uint64_t M = *Mp;
    if (artan ? M >= sinir : M <= sinir)
        return n;
    const std::uint64_t y = M * D;
    std::uint64_t s = (y + yarim) / Q, adim = s * D; // the step, and how far it moves M * D
    if (y % Q == yarim || s == 0 || adim >= Q)
        return n;
    // how far M * D is from the threshold where the step changes
    std::uint64_t bosluk = artan ? s * Q + yarim - y : y + yarim - s * Q;
    // runs up to this step end inside the limit
    const std::uint64_t s_sinir = artan ? ((sinir + 1) * D - yarim) / (Q + D) : (sinir * D + yarim) / (Q - D) + 1;
    for (;;) {
        // one run of any length, by division
        const std::uint64_t L = (bosluk + adim - 1) / adim, yol = L * s;
        M = (artan ? s * Q + yarim - bosluk : s * Q + bosluk - yarim) / D;
        if (L > n || (artan ? M + yol > sinir : M < sinir + yol)) {
            std::uint64_t k = (artan ? sinir - M : M - sinir) / s;
            if (k > n)
                k = n;
            *Mp = artan ? M + k * s : M - k * s;
            return n - static_cast<std::uint32_t>(k);
        }
        n -= static_cast<std::uint32_t>(L);
        bosluk = Q + bosluk - L * adim;
        s = artan ? s + 1 : s - 1;
        adim = artan ? adim + D : adim - D;
        if (bosluk == Q || s == 0 || adim >= Q)
            break;
        // Runs of Lb or Lb + 1 steps, Lb being the floor of Q / adim, in blocks of equal Lb, within
        // the limit and the count.  A run after which the next step is a tie, or (falling) a run
        // one step short, is left to the division above.
        std::uint64_t Lb = bol32(Q, adim), LbD = Lb * D, g = Q - Lb * adim;
        for (;;) {
            // falling, only the first run after Lb has grown can be one step short
            if (!artan && bosluk + g + adim <= Q)
                break;
            // runs until Lb changes: g falls by LbD a run to below 0 (rising), adim - g falls by
            // (Lb + 1) D to 0 or below (falling)
            const std::uint64_t uzaklik = artan ? g : adim - g - 1, hiz = artan ? LbD : LbD + D;
            std::uint64_t K = uzaklik < hiz ? 1 : bol32(uzaklik, hiz) + 1;
            K = std::min(K, artan ? s_sinir + 1 - std::min(s, s_sinir + 1) : s + 1 - std::min(s + 1, s_sinir));
            if (K * (Lb + 1) > n)
                K = n / (Lb + 1);
            // The low half of C is how far the last run overshot (Q - bosluk), the high half counts
            // the longer runs: a run subtracts g, and a longer one adds adim and a count back, so
            // that each run is a few instructions without a branch on its length.
            constexpr std::uint64_t bir = std::uint64_t{1} << 32;
            std::uint64_t C = Q - bosluk, H = adim - g + bir, k = K;
            for (; k > 0; --k) {
                const std::uint32_t c = static_cast<std::uint32_t>(C);
                if (c == g)
                    break;
                C = c < g ? C + H : C - g;
                H = artan ? H + D + LbD : H - D - LbD;
                g = artan ? g - LbD : g + LbD;
            }
            const std::uint64_t j = K - k;
            bosluk = Q - static_cast<std::uint32_t>(C);
            adim = artan ? adim + j * D : adim - j * D;
            n -= static_cast<std::uint32_t>(j * Lb + (C >> 32));
            s = artan ? s + j : s - j;
            if (artan ? adim >= Q : s == 0)
                goto son;
            // a tie next, or the limit or the count reached before Lb changes
            if (k > 0 || (artan ? g < Q : g < adim))
                break;
            // the next floor, usually one away
            g = artan ? g + adim : g - adim;
            if (g >= adim) {
                Lb = bol32(Q, adim);
                g = Q - Lb * adim;
            } else {
                Lb = artan ? Lb - 1 : Lb + 1;
            }
            LbD = Lb * D;
        }
    }
son:
    *Mp = (artan ? s * Q + yarim - bosluk : s * Q + bosluk - yarim) / D;
    return n;
}

// Division of numbers below 2^32 as such: on common x86 processors the 64-bit instruction takes
// several times longer, and where Lb changes at almost every run its blocks divide as often.
static std::uint64_t bol32(std::uint64_t a, std::uint64_t b)
{
    return static_cast<std::uint32_t>(a) / static_cast<std::uint32_t>(b);
}
