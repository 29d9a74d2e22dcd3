// SPDX-License-Identifier: MIT
// The keys: the bytes a terminal sends, decoded into the keys the line editor is given.  A pure
// function over a byte buffer and a small state its caller keeps: no terminal, no libedit, nothing
// of its own between calls.  Characters are decoded in the encoding of the locale in force.
#ifndef HESAP_DUZENLEYICI_TUSLAR_H
#define HESAP_DUZENLEYICI_TUSLAR_H

#include <cstddef>
#include <cwchar>

// The escape sequences the editor binds: the cursor keys, Home, End and Delete, at most.
constexpr std::size_t BILINEN_EN_COK = 24, DIZI_EN_UZUN = 16;

struct Bilinenler {
    char dizi[BILINEN_EN_COK][DIZI_EN_UZUN];
    std::size_t sayi;
};

// Adds an escape sequence the editor binds; anything else, or one past the bound, is left out.
void bilinen_ekle(Bilinenler *b, const char *dizi);

struct TusDurumu {
    std::mbstate_t cozum; // a character begun in an earlier buffer
    std::size_t aynen;    // bytes still to come of a known sequence, handed on as they are
    bool sure_doldu;      // the rest of a sequence begun did not come in time: its ESC is a key
};

struct Cozulen {
    std::size_t alinan; // bytes taken from the buffer
    bool tus_var;       // false: the buffer ended first, and more bytes are needed
    wchar_t tus;
};

// The next key of the n bytes at b.  An escape sequence the editor does not bind (a function key,
// a paste's bracket) is taken whole and left out; one it binds is handed on a byte at a time.  A
// byte that breaks a multibyte character leaves out only the character begun, and is decoded
// afresh.  A sequence begun at the buffer's end waits for more bytes, unless sure_doldu is set.
Cozulen tus_coz(TusDurumu *d, const Bilinenler &bilinen, const unsigned char *b, std::size_t n);

#endif
