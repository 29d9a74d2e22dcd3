// SPDX-License-Identifier: MIT
// The keys: the terminal's bytes decoded into keys, as a pure function (see tuslar.h).

#include "duzenleyici/tuslar.h"

#include <cstring>

namespace {

// The length of the escape sequence at the start of the n bytes b: a CSI (ESC [, parameters,
// intermediates, a final byte) or an SS3 (ESC O and one byte).  1 where the ESC begins none (the
// ESC key, or a key pressed with Alt); 0 where the bytes end before the sequence does.
std::size_t dizi_boyu(const unsigned char *b, std::size_t n)
{
    if (n < 2)
        return 0;
    if (b[1] == 'O')
        return n < 3 ? 0 : b[2] >= 0x40 && b[2] <= 0x7e ? 3 : 1;
    if (b[1] != '[')
        return 1;
    std::size_t i = 2;
    while (i < n && i < DIZI_EN_UZUN && b[i] >= 0x30 && b[i] <= 0x3f)
        ++i;
    while (i < n && i < DIZI_EN_UZUN && b[i] >= 0x20 && b[i] <= 0x2f)
        ++i;
    if (i == n && n < DIZI_EN_UZUN)
        return 0;
    return i < n && b[i] >= 0x40 && b[i] <= 0x7e ? i + 1 : 1;
}

bool bilinen_mi(const Bilinenler &bilinen, const unsigned char *b, std::size_t n)
{
    for (std::size_t i = 0; i < bilinen.sayi; ++i)
        if (std::strlen(bilinen.dizi[i]) == n && std::memcmp(bilinen.dizi[i], b, n) == 0)
            return true;
    return false;
}

} // namespace

void bilinen_ekle(Bilinenler *b, const char *dizi)
{
    const std::size_t n = dizi != nullptr ? std::strlen(dizi) : 0;
    if (n > 1 && dizi[0] == '\x1b' && n < DIZI_EN_UZUN && b->sayi < BILINEN_EN_COK)
        std::memcpy(b->dizi[b->sayi++], dizi, n + 1);
}

Cozulen tus_coz(TusDurumu *d, const Bilinenler &bilinen, const unsigned char *b, std::size_t n)
{
    Cozulen c{0, false, L'\0'};
    while (c.alinan < n) {
        const unsigned char *p = b + c.alinan;
        if (d->aynen == 0 && *p == '\x1b' && std::mbsinit(&d->cozum) != 0) {
            std::size_t k = dizi_boyu(p, n - c.alinan);
            if (k == 0 && !d->sure_doldu)
                break; // the rest of it is on its way
            d->sure_doldu = false;
            if (k == 0)
                k = 1;
            if (k > 1 && !bilinen_mi(bilinen, p, k)) {
                c.alinan += k; // a key that means nothing here, or a paste's bracket
                continue;
            }
            d->aynen = k;
        }
        if (d->aynen > 0)
            --d->aynen;
        const bool basta = std::mbsinit(&d->cozum) != 0;
        const char bayt = static_cast<char>(*p);
        ++c.alinan;
        const std::size_t k = std::mbrtowc(&c.tus, &bayt, 1, &d->cozum);
        if (k == static_cast<std::size_t>(-1)) {
            // not a character in the terminal's encoding: only the byte that began it is left
            // out, the one that broke it is a key of its own
            d->cozum = std::mbstate_t{};
            if (!basta)
                --c.alinan;
        } else if (k != static_cast<std::size_t>(-2)) {
            c.tus_var = true;
            return c;
        }
    }
    return c;
}
