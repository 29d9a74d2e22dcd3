// SPDX-License-Identifier: MIT
// The power engine: the exact result of counted repeated multiplication in binary32.
#ifndef HESAP_KUVVET_H
#define HESAP_KUVVET_H

#include <cstdint>
#include <cstring>

// The bits of b * b * ... * b after n multiplications, each rounded to nearest even: what the loop
// `r = b; repeat n times: r = r * b` leaves in r, for every n up to 2^32 - 1.
float kuvvet(float b, std::uint32_t n);

// A float's bits and back, without undefined behaviour.
inline std::uint32_t bitleri(float f)
{
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

inline float bitlerden(std::uint32_t u)
{
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

#endif
