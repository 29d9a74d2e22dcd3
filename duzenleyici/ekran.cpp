// SPDX-License-Identifier: MIT
// The screen under the line editor (see ekran.h).  libedit keeps no copy of the question and
// counts the line's rows at the width it last knew: both are done here.

#include "duzenleyici/ekran.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <iterator>

namespace {

// The columns libedit draws a character in: a control character as ^X, one it cannot print as
// \U+XXXX (\U+XXXXX beyond the first 65,536), any other as wide as it is.
int cizilen_genislik(wchar_t c)
{
    if (c < 0x100 && iswcntrl(static_cast<wint_t>(c)) != 0)
        return 2;
    if (iswprint(static_cast<wint_t>(c)) == 0)
        return c > 0xffff ? 8 : 7;
    const int w = wcwidth(c);
    return w > 0 ? w : 0;
}

// The rows from the line's start (bas) to son, as libedit lays the line out in sutun columns: a
// Tab to the next multiple of 8 or the right edge, whichever is first; a wide character that does
// not fit moved to the next row; a row filled to its edge followed by the next.  Counted up to
// sinir at most, so that the cost is the window's, not the line's.
long satirlari(const wchar_t *bas, const wchar_t *son, int sutun, long sinir)
{
    int yer = 0;
    long satirlar = 0;
    for (const wchar_t *c = bas; c < son && satirlar < sinir; ++c) {
        if (*c == L'\t') {
            yer = std::min((yer / 8 + 1) * 8, sutun);
        } else {
            if (wcwidth(*c) > 1 && yer + wcwidth(*c) > sutun) {
                yer = 0;
                ++satirlar;
            }
            yer += cizilen_genislik(*c);
        }
        for (; yer >= sutun; yer -= sutun)
            ++satirlar;
    }
    return satirlar;
}

// Back to where the line begins, the screen below cleared, so that the line is then drawn whole.
// The rows are counted at each width given (a terminal that lays its text out anew when resized
// has the new width's rows above the cursor, one that does not has the old width's): the fewer
// are taken, so that nothing above the line is drawn over, and no more than the window holds, as
// the cursor can be no lower.  (Where the two disagree, part of the old drawing stays above.)
void satirin_basina(EditLine *el, int eski_sutun, int sutun, int satir)
{
    const LineInfoW *l = el_wline(el);
    const long sinir = satir > 0 ? satir - 1 : LONG_MAX;
    long yukari = satirlari(l->buffer, l->cursor, sutun, sinir);
    if (eski_sutun > 0)
        yukari = std::min(yukari, satirlari(l->buffer, l->cursor, eski_sutun, sinir));
    std::fputc('\r', stdout);
    for (; yukari > 0; --yukari)
        el_set(el, EL_ECHOTC, "-s", "up", nullptr);
    el_set(el, EL_ECHOTC, "-s", "cd", nullptr);
}

// The question's last whole line, as it was written, and the line drawn anew below it.
void soruyla_ciz(const Soru *s, EditLine *el)
{
    const wchar_t *acik = std::wcschr(s->soru, L'\n');
    std::mbstate_t durum{};
    for (const wchar_t *c = s->soru; acik != nullptr && c < acik; ++c) {
        char b[MB_LEN_MAX];
        const std::size_t n = std::wcrtomb(b, *c, &durum);
        if (n != static_cast<std::size_t>(-1))
            std::fwrite(b, 1, n, stdout);
    }
    if (acik != nullptr)
        std::fputs("\r\n", stdout);
    el_set(el, EL_ECHOTC, "-s", "cd", nullptr);
    el_set(el, EL_REFRESH);
}

int genislik(EditLine *el, const char *ad)
{
    int n = 0;
    return el_get(el, EL_GETTC, ad, &n, nullptr) == 0 ? n : 0;
}

} // namespace

void soruyu_al(Soru *s, const char *soru, std::size_t boyu)
{
    std::size_t n = 0;
    std::mbstate_t durum{};
    for (std::size_t i = 0; i < boyu && n + 1 < std::size(s->soru);) {
        wchar_t w;
        const std::size_t k = std::mbrtowc(&w, soru + i, boyu - i, &durum);
        if (k == 0 || k > boyu - i) {
            durum = std::mbstate_t{};
            ++i;
            continue;
        }
        i += k;
        if (w == L'\n' || std::iswprint(static_cast<wint_t>(w)) != 0)
            s->soru[n++] = w;
    }
    s->soru[n] = L'\0';
    s->temizlendi = false;
}

void temizlenecek(Soru *s) { s->temizlendi = true; }

void temizlendiyse_ciz(Soru *s, EditLine *el)
{
    if (!s->temizlendi)
        return;
    s->temizlendi = false;
    const LineInfoW *l = el_wline(el);
    if (l->cursor > l->buffer && l->cursor[-1] == L'\f')
        return; // typed into the line, not a clear
    satirin_basina(el, 0, genislik(el, "co"), genislik(el, "li"));
    soruyla_ciz(s, el);
}

bool ortaya_yazilir(EditLine *el, wchar_t tus)
{
    const LineInfoW *l = el_wline(el);
    const char *kip = nullptr;
    return l->cursor != l->lastchar && iswprint(static_cast<wint_t>(tus)) != 0 && wcwidth(tus) > 0 &&
           el_get(el, EL_EDITOR, &kip) == 0 && kip != nullptr && std::strcmp(kip, "emacs") == 0;
}

bool ortaya_yaz(EditLine *el, const wchar_t *yazilan)
{
    satirin_basina(el, 0, genislik(el, "co"), genislik(el, "li"));
    const bool yazildi = el_winsertstr(el, yazilan) == 0;
    el_set(el, EL_REFRESH);
    return yazildi;
}

void tus_islendi(Cizim *c, EditLine *el)
{
    const LineInfoW *l = el_wline(el);
    const int sutun = genislik(el, "co"), satir = genislik(el, "li");
    if (sutun <= 0)
        return;
    const long boy = l->lastchar - l->buffer, satirlar = satirlari(l->buffer, l->lastchar, sutun, satir);
    const bool sonunda = l->cursor == l->lastchar;
    const bool sonuna_eklendi = c->sonunda && sonunda;
    if ((boy != c->boy && !sonuna_eklendi && std::max(satirlar, c->satirlar) > 0) || satirlar + 1 >= satir)
        c->borc = true;
    c->boy = boy;
    c->sonunda = sonunda;
    c->satirlar = satirlar;
}

void borcu_ciz(Cizim *c, EditLine *el)
{
    if (!c->borc)
        return;
    c->borc = false;
    satirin_basina(el, 0, genislik(el, "co"), genislik(el, "li"));
    el_set(el, EL_REFRESH);
}

void yeniden_ciz(const Soru *s, EditLine *el)
{
    std::fputc('\r', stdout);
    soruyla_ciz(s, el);
}

void boyutla_ciz(EditLine *el)
{
    const int eski = genislik(el, "co");
    el_resize(el);
    satirin_basina(el, eski, genislik(el, "co"), genislik(el, "li"));
    el_set(el, EL_REFRESH);
}
