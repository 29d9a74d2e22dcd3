// SPDX-License-Identifier: MIT
// The keys: the bytes a terminal sends, decoded into the characters and the editing actions the
// line editor is given.  A pure function over a byte buffer and a small state its caller keeps: no
// terminal, no libedit, nothing of its own between calls.  Characters are decoded in the encoding
// of the locale in force.
#ifndef HESAP_DUZENLEYICI_TUSLAR_H
#define HESAP_DUZENLEYICI_TUSLAR_H

#include <cstddef>
#include <cwchar>

// What a key does: a character typed, or one of the editing keys every keymap is given.
enum class Eylem : unsigned char { KARAKTER, SOLA, SAGA, YUKARI, ASAGI, BASA, SONA, SIL };

// How far a sequence has come.  The bytes of a sequence are taken as they arrive, so that one
// longer than a read, or cut in time, is still taken whole.
enum class Asama : unsigned char {
    DUZ,       // between keys
    ESC,       // an ESC, the next byte to tell what it begins
    ESC_ESC,   // two: a key pressed with Alt, or the ESC key twice
    CSI,       // ESC [ and its parameters and intermediates so far
    LINUX,     // ESC [ [, the Linux console's function keys: one byte more
    SS3,       // ESC O and its parameters so far
    DIZGI,     // a string (OSC, DCS, APC, PM, SOS) up to its terminator
    DIZGI_ESC, // an ESC inside a string: ST if a backslash follows
    FARE,      // an X10 mouse report's three bytes
};

// The parameters kept of a sequence, enough to tell the editing keys; longer ones are still taken
// whole.  A string is given up after its bound, so that a lost terminator cannot swallow the keys.
constexpr std::size_t PARAMETRE_EN_UZUN = 8, DIZGI_EN_UZUN = 4096;

// The terminal's own descriptions of the editing keys (its terminfo's kl kr ku kd kh @7 kD), for
// the CSI and SS3 sequences the grammar alone gives no meaning: aixterm's Delete is ESC [ P, which
// other consoles send for F4, and its End ESC [ 1 4 6 q.
constexpr std::size_t KENDI_EN_COK = 8, KENDI_EN_UZUN = 16;

struct KendiTuslari {
    char dizi[KENDI_EN_COK][KENDI_EN_UZUN];
    Eylem eylem[KENDI_EN_COK];
    std::size_t sayi;
};

// Adds a description; one that is no CSI or SS3 sequence, or one past the bound, is left out.
void kendi_tusu_ekle(KendiTuslari *k, const char *dizi, Eylem e);

struct TusDurumu {
    const KendiTuslari *kendi; // the terminal's own descriptions, or null
    std::mbstate_t cozum;      // a character begun in an earlier buffer
    Asama asama;
    bool alt;         // the sequence came after an ESC of its own (a key with Alt): it does nothing
    bool sure_doldu;  // the byte after a lone ESC did not come in time: the ESC is a key
    bool esc_verildi; // the last key was an ESC given alone: the [ of a sequence cut in time may follow
    char parametre[PARAMETRE_EN_UZUN];
    std::size_t parametre_boyu; // parameters and intermediates seen, of which the first are kept
    std::size_t boy;            // the string's bytes, or the mouse report's bytes still to come
};

struct Cozulen {
    std::size_t alinan; // bytes taken from the buffer
    bool tus_var;       // false: the buffer ended first, and more bytes are needed
    Eylem eylem;
    wchar_t tus; // the character, where eylem is KARAKTER
};

// The next key of the n bytes at b.  Escape sequences are taken whole, as terminals send them:
// CSI and SS3 with parameters and intermediates, strings up to ST or BEL, mouse reports, a
// sequence after an ESC (Alt), the Linux console's ESC [ [ and rxvt's $ endings.  The cursor keys,
// Home, End and Delete become their actions, the keypad's keys in application mode their
// characters; every other sequence is left out.  An ESC before a control character leaves only
// the control (Alt and Enter is Enter).  A byte that breaks a multibyte character leaves out only
// the character begun, and is decoded afresh; a character beyond Unicode is left out.
Cozulen tus_coz(TusDurumu *d, const unsigned char *b, std::size_t n);

// Whether the decoder waits for the byte after a lone ESC, which may never come (the ESC key): the
// caller waits only briefly, then sets sure_doldu.  The rest of any other sequence is awaited.
bool esc_bekliyor(const TusDurumu &d);

#endif
