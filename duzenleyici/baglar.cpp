// SPDX-License-Identifier: MIT
// The bindings: what each key does, in every keymap (see baglar.h).  The actions reach libedit as
// C1 controls, which the key reader never hands on as typed: a C1 control typed (a byte of a
// one-byte encoding) is inserted through the same binding as an action.  libedit's own bindings
// of the keys' sequences stay, unused: the key reader hands on no escape sequence.

#include "duzenleyici/baglar.h"

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <initializer_list>
#include <sys/stat.h>

namespace {

// One character for the actions and the C1 controls typed, two for the history, whose movement
// libedit's interface offers only as its own commands.
constexpr wchar_t EYLEM_TUSU = L'\x9d', YUKARI_TUSU = L'\x9e', ASAGI_TUSU = L'\x9f';

// The action the key reader stands for with EYLEM_TUSU, done by libedit's interface alike in every
// keymap.
unsigned char eylem_yap(EditLine *el, int)
{
    Bekleyen *b = bekleyen(el);
    const Bekleyen e = *b;
    *b = Bekleyen{};
    const LineInfoW *satir = el_wline(el);
    if (!e.var)
        return CC_NORM; // Alt and a control key, as libedit's own ESC reads them: nothing
    switch (e.eylem) {
    case Eylem::KARAKTER: {
        const wchar_t tus[] = {e.tus, L'\0'};
        return el_winsertstr(el, tus) == 0 ? CC_REFRESH : CC_ERROR;
    }
    case Eylem::SOLA:
        el_cursor(el, -1);
        return CC_CURSOR;
    case Eylem::SAGA:
        el_cursor(el, 1);
        return CC_CURSOR;
    case Eylem::BASA:
        el_cursor(el, -static_cast<int>(satir->cursor - satir->buffer));
        return CC_CURSOR;
    case Eylem::SONA:
        el_cursor(el, static_cast<int>(satir->lastchar - satir->cursor));
        return CC_CURSOR;
    case Eylem::SIL:
        // libedit's own ed-delete-next-char ends the input on an empty line in vi mode
        if (satir->cursor == satir->lastchar)
            return CC_ERROR;
        el_cursor(el, 1);
        el_deletestr(el, 1);
        return CC_REFRESH;
    default:
        return CC_ERROR;
    }
}

// Ctrl-D: the end of input on an empty line, leaving the cursor where the next line begins (libedit's
// own writes a visible ^D there); elsewhere it deletes the character under the cursor.
unsigned char sil_ya_da_bitir(EditLine *el, int)
{
    const LineInfoW *satir = el_wline(el);
    if (satir->buffer == satir->lastchar)
        return CC_EOF;
    if (satir->cursor == satir->lastchar)
        return CC_ERROR;
    el_cursor(el, 1);
    el_deletestr(el, 1);
    return CC_REFRESH;
}

// Alt and a digit in emacs: the digit, not a repeat count that takes the next one.
unsigned char rakam(EditLine *el, int tus)
{
    const wchar_t metin[] = {static_cast<wchar_t>(tus), L'\0'};
    return el_winsertstr(el, metin) == 0 ? CC_REFRESH : CC_ERROR;
}

// Binds a key in the keymap of insertion (emacs's, or vi's insert mode) and in vi's command mode.
void her_haritada(EditLine *el, const wchar_t *tus, const wchar_t *komut)
{
    el_wset(el, EL_BIND, tus, komut, nullptr);
    el_wset(el, EL_BIND, L"-a", tus, komut, nullptr);
}

} // namespace

wchar_t libedit_tusu(Bekleyen *b, const Cozulen &c)
{
    switch (c.eylem) {
    case Eylem::YUKARI:
        return YUKARI_TUSU;
    case Eylem::ASAGI:
        return ASAGI_TUSU;
    case Eylem::KARAKTER:
        // Ctrl-Space would insert the next key as it is (a line feed too), as Ctrl-V would
        if (c.tus == L'\0')
            return EYLEM_TUSU;
        if (c.tus < 0x80 || c.tus > 0x9f)
            return c.tus;
        break;
    default:
        break;
    }
    *b = Bekleyen{true, c.eylem, c.tus};
    return EYLEM_TUSU;
}

void ilk_baglar(EditLine *el)
{
    el_set(el, EL_BIND, "^I", "ed-insert", nullptr); // there are no names to complete: Tab is a blank
    // (the wide call keeps our names as they are; the narrow one copies them and never frees them)
    el_wset(el, EL_ADDFN, L"hesap-sil-ya-da-bitir", L"Delete the character under the cursor, or end the input",
            sil_ya_da_bitir);
    el_set(el, EL_BIND, "^D", "hesap-sil-ya-da-bitir", nullptr);
    el_wset(el, EL_ADDFN, L"hesap-eylem", L"An editing key, or a C1 control typed", eylem_yap);
    el_wset(el, EL_ADDFN, L"hesap-rakam", L"Insert the digit typed after ESC", rakam);
}

void son_baglar(EditLine *el)
{
    // The C1 controls are libedit's meta keys: the actions, and nothing for ESC and a control.
    for (wchar_t c = 0x80; c < 0xa0; ++c) {
        const wchar_t tus[] = {c, L'\0'};
        her_haritada(el, tus, L"hesap-eylem");
    }
    const wchar_t yukari[] = {YUKARI_TUSU, L'\0'}, asagi[] = {ASAGI_TUSU, L'\0'};
    her_haritada(el, yukari, L"ed-prev-history");
    her_haritada(el, asagi, L"ed-next-history");
    // A line feed inside a line would be read as two lines.
    her_haritada(el, L"^V", L"ed-unassigned");
    // The editor's own command line (emacs's Alt-x, vi's :) crashes libedit's parser of it.
    el_wset(el, EL_BIND, L"-a", L":", L"ed-unassigned", nullptr);
    const char *kip = nullptr;
    if (el_get(el, EL_EDITOR, &kip) != 0 || kip == nullptr || kip[0] != 'e')
        return;
    for (const wchar_t *tus : {L"\\ex", L"\\eX"})
        el_wset(el, EL_BIND, tus, L"ed-unassigned", nullptr);
    // ESC then Enter is Enter; ESC then a digit is the digit.
    for (const wchar_t *tus : {L"\\e^M", L"\\e^J"})
        el_wset(el, EL_BIND, tus, L"ed-newline", nullptr);
    for (wchar_t r = L'0'; r <= L'9'; ++r) {
        const wchar_t tus[] = {L'\x1b', r, L'\0'};
        el_wset(el, EL_BIND, tus, L"hesap-rakam", nullptr);
    }
}

// The user's editrc, as libedit reads it ($EDITRC, or ~/.editrc), when it is a regular file: a
// FIFO nobody writes would stop the start, and the terminal itself would eat the first keys.
void ayar_dosyasi(EditLine *el)
{
    const char *yol = std::getenv("EDITRC");
    char ev[4096];
    if (yol == nullptr) {
        const char *dizin = std::getenv("HOME");
        if (dizin == nullptr)
            return;
        const int n = std::snprintf(ev, sizeof ev, "%s/.editrc", dizin);
        if (n < 0 || static_cast<std::size_t>(n) >= sizeof ev)
            return;
        yol = ev;
    }
    struct stat dosya {};
    if (stat(yol, &dosya) == 0 && S_ISREG(dosya.st_mode))
        el_source(el, yol);
}

void kendi_tuslarini_al(EditLine *el, KendiTuslari *k)
{
    const struct {
        const char *ad;
        Eylem eylem;
    } tuslar[] = {{"kl", Eylem::SOLA}, {"kr", Eylem::SAGA}, {"ku", Eylem::YUKARI}, {"kd", Eylem::ASAGI},
                  {"kh", Eylem::BASA}, {"@7", Eylem::SONA}, {"kD", Eylem::SIL}};
    for (const auto &t : tuslar) {
        char *dizi = nullptr;
        if (el_get(el, EL_GETTC, t.ad, &dizi, nullptr) == 0)
            kendi_tusu_ekle(k, dizi, t.eylem);
    }
}
