// SPDX-License-Identifier: MIT
// The screen under the line editor (see ekran.h).  libedit keeps no copy of the question and
// counts the line's rows at the width it last knew: both are done here.

#include "duzenleyici/ekran.h"

#include <algorithm>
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

// Back to where the line begins, as the old width laid it out, with the screen below cleared, so
// that the line is then drawn whole in the new width.  The cursor's row is counted as libedit
// placed it: a Tab to the next multiple of 8, a wide character that does not fit moved to the
// next row.  (A terminal that flows its text anew when resized may leave part of the old drawing
// above.)
void satirin_basina(EditLine *el)
{
    int sutun = 0;
    if (el_get(el, EL_GETTC, "co", &sutun, nullptr) != 0 || sutun <= 0)
        return;
    const LineInfoW *satir = el_wline(el);
    int yer = 0, satirlar = 0;
    for (const wchar_t *c = satir->buffer; c < satir->cursor; ++c) {
        if (*c == L'\t') {
            yer = (yer / 8 + 1) * 8;
        } else {
            if (wcwidth(*c) > 1 && yer + wcwidth(*c) > sutun) {
                yer = 0;
                ++satirlar;
            }
            yer += cizilen_genislik(*c);
        }
        if (yer >= sutun) {
            yer -= sutun;
            ++satirlar;
        }
    }
    std::fputc('\r', stdout);
    for (; satirlar > 0; --satirlar)
        el_set(el, EL_ECHOTC, "-s", "up", nullptr);
    el_set(el, EL_ECHOTC, "-s", "cd", nullptr);
}

// From the next redraw on, the prompt is the question's line, filled with blanks to the window's
// edge (libedit draws no line feed in a prompt), then what the dialogue wrote after it, if anything.
void soruyla_ciz(Soru *s, EditLine *el)
{
    int sutun = 0;
    const wchar_t *acik = std::wcschr(s->soru, L'\n');
    if (acik == nullptr || acik == s->soru || el_get(el, EL_GETTC, "co", &sutun, nullptr) != 0 || sutun <= 0)
        return;
    std::size_t n = 0, genislik = 0;
    for (const wchar_t *c = s->soru; c < acik; ++c) {
        s->istem[n++] = *c;
        genislik += static_cast<std::size_t>(std::max(wcwidth(*c), 0));
    }
    const std::size_t bosluk = (static_cast<std::size_t>(sutun) - genislik % static_cast<std::size_t>(sutun)) %
                               static_cast<std::size_t>(sutun);
    if (n + bosluk + std::wcslen(acik) >= std::size(s->istem))
        return;
    n = std::fill_n(s->istem + n, bosluk, L' ') - s->istem;
    std::wcscpy(s->istem + n, acik + 1);
    s->soruyla = true;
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
    s->soruyla = false;
}

const wchar_t *istem_metni(const Soru *s) { return s->soruyla ? s->istem : L""; }

void temizlenecek(Soru *s, EditLine *el)
{
    if (!s->soruyla)
        soruyla_ciz(s, el);
}

void yeniden_ciz(Soru *s, EditLine *el)
{
    soruyla_ciz(s, el);
    std::fputc('\r', stdout);
    el_set(el, EL_ECHOTC, "-s", "ce", nullptr);
    el_set(el, EL_REFRESH);
}

void boyutla_ciz(Soru *s, EditLine *el)
{
    satirin_basina(el);
    s->soruyla = false; // the question stays above, where it was drawn
    el_resize(el);
    el_set(el, EL_REFRESH);
}
