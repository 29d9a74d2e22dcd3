// SPDX-License-Identifier: MIT
// The keys: the terminal's bytes decoded into characters and editing actions, as a pure function
// (see tuslar.h).  The grammar is the one terminals write in (ECMA-48: CSI, SS3, the control
// strings), read a byte at a time so that a sequence may end in any later buffer.

#include "duzenleyici/tuslar.h"

#include <cstring>

namespace {

constexpr unsigned char ESC = 0x1b, BEL = 0x07, CAN = 0x18, SUB = 0x1a, DEL = 0x7f;

bool son_bayt(unsigned char c) { return c >= 0x40 && c <= 0x7e; }

// Parameters (0x30 to 0x3f) and intermediates (0x20 to 0x2f).
bool ic_bayt(unsigned char c) { return c >= 0x20 && c <= 0x3f; }

bool dizgi_basi(unsigned char c)
{
    return c == ']' || c == 'P' || c == '_' || c == '^' || c == 'X'; // OSC, DCS, APC, PM, SOS
}

void parametre_ekle(TusDurumu *d, unsigned char c)
{
    if (d->parametre_boyu < PARAMETRE_EN_UZUN)
        d->parametre[d->parametre_boyu] = static_cast<char>(c);
    ++d->parametre_boyu;
}

bool parametreler(const TusDurumu &d, const char *p)
{
    const std::size_t n = std::strlen(p);
    return d.parametre_boyu == n && std::memcmp(d.parametre, p, n) == 0;
}

// rxvt ends its shifted keys in $ after a number (ESC [ 2 3 $), where the grammar would read an
// intermediate and wait for a final byte.
bool rxvt_sonu(const TusDurumu &d, unsigned char c)
{
    if (c != '$' || d.parametre_boyu == 0 || d.parametre_boyu > PARAMETRE_EN_UZUN)
        return false;
    for (std::size_t i = 0; i < d.parametre_boyu; ++i)
        if (d.parametre[i] < '0' || d.parametre[i] > '9')
            return false;
    return true;
}

struct Anlam {
    bool var;
    Eylem eylem;
    wchar_t tus;
};

constexpr Anlam HICBIRI{false, Eylem::KARAKTER, L'\0'};

Anlam eylem(Eylem e) { return {true, e, L'\0'}; }

// The cursor keys, Home and End in their CSI and SS3 forms.
Anlam ok_tusu(unsigned char son)
{
    switch (son) {
    case 'A':
        return eylem(Eylem::YUKARI);
    case 'B':
        return eylem(Eylem::ASAGI);
    case 'C':
        return eylem(Eylem::SAGA);
    case 'D':
        return eylem(Eylem::SOLA);
    case 'H':
        return eylem(Eylem::BASA);
    case 'F':
        return eylem(Eylem::SONA);
    default:
        return HICBIRI;
    }
}

// The sequence ended by son, as the terminal's own descriptions give it, where it is one of them.
Anlam kendi_anlami(const TusDurumu &d, char giris, unsigned char son)
{
    if (d.kendi == nullptr || d.parametre_boyu > PARAMETRE_EN_UZUN)
        return HICBIRI;
    char dizi[PARAMETRE_EN_UZUN + 4] = {'\x1b', giris};
    std::memcpy(dizi + 2, d.parametre, d.parametre_boyu);
    dizi[2 + d.parametre_boyu] = static_cast<char>(son);
    for (std::size_t i = 0; i < d.kendi->sayi; ++i)
        if (std::strcmp(d.kendi->dizi[i], dizi) == 0)
            return eylem(d.kendi->eylem[i]);
    return HICBIRI;
}

Anlam csi_anlami(const TusDurumu &d, unsigned char son)
{
    if (d.alt)
        return HICBIRI;
    if (parametreler(d, "") && ok_tusu(son).var)
        return ok_tusu(son);
    if (son != '~')
        return kendi_anlami(d, '[', son);
    if (parametreler(d, "1") || parametreler(d, "7"))
        return eylem(Eylem::BASA);
    if (parametreler(d, "4") || parametreler(d, "8"))
        return eylem(Eylem::SONA);
    if (parametreler(d, "3"))
        return eylem(Eylem::SIL);
    return kendi_anlami(d, '[', son);
}

// SS3 keys: the cursor keys, and the keypad in application mode, whose keys are the characters
// printed on them (ESC O M its Enter).
Anlam ss3_anlami(const TusDurumu &d, unsigned char son)
{
    if (d.alt || !parametreler(d, ""))
        return HICBIRI;
    static const char tus_takimi[] = "*+,-./0123456789"; // ESC O j to ESC O y
    if (son >= 'j' && son <= 'y')
        return {true, Eylem::KARAKTER, static_cast<wchar_t>(tus_takimi[son - 'j'])};
    switch (son) {
    case 'M':
        return {true, Eylem::KARAKTER, L'\r'};
    case 'I':
        return {true, Eylem::KARAKTER, L'\t'};
    case 'X':
        return {true, Eylem::KARAKTER, L'='};
    default:
        return ok_tusu(son).var ? ok_tusu(son) : kendi_anlami(d, 'O', son);
    }
}

void basla(TusDurumu *d, Asama a, bool alt)
{
    d->asama = a;
    d->alt = alt;
    d->parametre_boyu = 0;
    d->boy = 0;
}

// A byte after ESC (or after two).  False where the byte is not taken: it is decoded afresh.
bool esc_sonrasi(TusDurumu *d, unsigned char bayt)
{
    const bool alt = d->asama == Asama::ESC_ESC;
    if (bayt == '[')
        basla(d, Asama::CSI, alt);
    else if (bayt == 'O')
        basla(d, Asama::SS3, alt);
    else if (dizgi_basi(bayt))
        basla(d, Asama::DIZGI, alt);
    else if (bayt == ESC)
        d->asama = Asama::ESC_ESC; // a third is one more of the same
    else
        return false;
    return true;
}

// A byte that ends a CSI or SS3 early: an ESC begins another, CAN and SUB cancel it, another
// control is a key of its own, and a byte outside the grammar ends it and is decoded afresh.
bool kesen(TusDurumu *d, unsigned char bayt)
{
    d->asama = Asama::DUZ;
    if (bayt == ESC)
        d->asama = Asama::ESC;
    return bayt == ESC || bayt == CAN || bayt == SUB;
}

} // namespace

void kendi_tusu_ekle(KendiTuslari *k, const char *dizi, Eylem e)
{
    const std::size_t n = dizi != nullptr ? std::strlen(dizi) : 0;
    if (n > 2 && n < KENDI_EN_UZUN && dizi[0] == '\x1b' && (dizi[1] == '[' || dizi[1] == 'O') &&
        k->sayi < KENDI_EN_COK) {
        std::memcpy(k->dizi[k->sayi], dizi, n + 1);
        k->eylem[k->sayi++] = e;
    }
}

bool esc_bekliyor(const TusDurumu &d) { return d.asama == Asama::ESC || d.asama == Asama::ESC_ESC; }

Cozulen tus_coz(TusDurumu *d, const unsigned char *b, std::size_t n)
{
    Cozulen c{0, false, Eylem::KARAKTER, L'\0'};
    auto ver = [&c](const Anlam &a) {
        c.tus_var = true;
        c.eylem = a.eylem;
        c.tus = a.tus;
        return c;
    };
    if (n == 0 && d->sure_doldu && esc_bekliyor(*d)) {
        d->asama = Asama::DUZ;
        d->esc_verildi = true;
        d->sure_doldu = false;
        return ver({true, Eylem::KARAKTER, L'\x1b'});
    }
    while (c.alinan < n) {
        d->sure_doldu = false;
        const unsigned char bayt = b[c.alinan];
        bool alindi = true;
        switch (d->asama) {
        case Asama::ESC:
        case Asama::ESC_ESC:
            alindi = esc_sonrasi(d, bayt);
            if (!alindi && d->asama == Asama::ESC_ESC) {
                d->asama = Asama::ESC; // the ESC key twice, or Alt and ESC: one ESC
            } else if (!alindi) {
                // a control after ESC is the control alone (Alt and Enter is Enter)
                d->asama = Asama::DUZ;
                if (bayt == '\t') // the Linux console's Shift-Tab
                    alindi = true;
                else if (bayt >= 0x20) // a key with Alt: the ESC, then the key
                    return ver({true, Eylem::KARAKTER, L'\x1b'});
            }
            break;
        case Asama::CSI:
            if (bayt == '[' && d->boy == 0 && d->parametre_boyu == 0) {
                d->asama = Asama::LINUX;
            } else if (rxvt_sonu(*d, bayt)) {
                d->asama = Asama::DUZ;
            } else if (ic_bayt(bayt)) {
                parametre_ekle(d, bayt);
            } else if (son_bayt(bayt)) {
                d->asama = Asama::DUZ;
                if (bayt == 'M' && d->parametre_boyu == 0) {
                    basla(d, Asama::FARE, d->alt);
                    d->boy = 3;
                    break;
                }
                const Anlam a = csi_anlami(*d, bayt);
                if (a.var) {
                    ++c.alinan;
                    return ver(a);
                }
            } else if (bayt != DEL) {
                alindi = kesen(d, bayt);
            }
            ++d->boy;
            break;
        case Asama::LINUX:
            if (bayt < 0x20 || bayt >= DEL)
                alindi = kesen(d, bayt);
            else
                d->asama = Asama::DUZ;
            break;
        case Asama::SS3:
            if (bayt >= 0x30 && bayt <= 0x3f) {
                parametre_ekle(d, bayt);
            } else if (son_bayt(bayt)) {
                d->asama = Asama::DUZ;
                const Anlam a = ss3_anlami(*d, bayt);
                if (a.var) {
                    ++c.alinan;
                    return ver(a);
                }
            } else if (bayt >= 0x20 && bayt < 0x30) {
                d->asama = Asama::DUZ; // no key is an SS3 with intermediates
            } else if (bayt != DEL) {
                alindi = kesen(d, bayt);
            }
            break;
        case Asama::DIZGI:
            if (bayt == BEL || bayt == CAN || bayt == SUB) {
                d->asama = Asama::DUZ;
            } else if (++d->boy > DIZGI_EN_UZUN) {
                d->asama = Asama::DUZ; // its terminator lost: the keys after it are keys
                alindi = false;
            } else if (bayt == ESC) {
                d->asama = Asama::DIZGI_ESC;
            }
            break;
        case Asama::DIZGI_ESC:
            d->asama = Asama::ESC;
            if (bayt == '\\')
                d->asama = Asama::DUZ; // ST
            else
                alindi = false; // the string ended without its terminator: a new sequence begins
            break;
        case Asama::FARE:
            if (--d->boy == 0)
                d->asama = Asama::DUZ;
            break;
        case Asama::DUZ: {
            const bool basta = std::mbsinit(&d->cozum) != 0;
            if (basta && bayt == ESC) {
                d->asama = Asama::ESC;
                d->esc_verildi = false;
                break;
            }
            if (basta && (bayt == '[' || bayt == 'O') && d->esc_verildi) {
                // an ESC given as a key when the rest of its sequence was late: that rest is
                // taken as its sequence (libedit's vi keymap reads ESC, [ and O alike)
                d->esc_verildi = false;
                basla(d, bayt == '[' ? Asama::CSI : Asama::SS3, false);
                break;
            }
            d->esc_verildi = false;
            const char k = static_cast<char>(bayt);
            wchar_t w = L'\0';
            const std::size_t r = std::mbrtowc(&w, &k, 1, &d->cozum);
            if (r == static_cast<std::size_t>(-1)) {
                // not a character in the terminal's encoding: only the byte that began it is
                // left out, the one that broke it is a key of its own
                d->cozum = std::mbstate_t{};
                alindi = basta;
            } else if (r != static_cast<std::size_t>(-2)) {
                // a C library may decode forms beyond Unicode, which no terminal sends for a key
                if (w >= 0 && w <= 0x10ffff && (w < 0xd800 || w > 0xdfff)) {
                    ++c.alinan;
                    return ver({true, Eylem::KARAKTER, w});
                }
            }
            break;
        }
        }
        if (alindi)
            ++c.alinan;
    }
    return c;
}
