// SPDX-License-Identifier: MIT
// The screen under the line editor: what libedit draws, counted in columns as it draws it; the
// question drawn again above the line; the move back to the line's start before a resize.
#ifndef HESAP_DUZENLEYICI_EKRAN_H
#define HESAP_DUZENLEYICI_EKRAN_H

#include <cstddef>
#include <histedit.h>

// The question above the line: the dialogue wrote it once, and the editor has no other way to
// draw it again.  soruyla: the prompt is the question, from the next redraw on.
struct Soru {
    wchar_t soru[512], istem[2048];
    bool soruyla;
};

// The question, from the dialogue's bytes, decoded in the encoding in force as its echo is.
void soruyu_al(Soru *s, const char *soru, std::size_t boyu);

// The prompt libedit draws: nothing (the dialogue has written the question already, above the
// line) until the whole screen is redrawn.
const wchar_t *istem_metni(const Soru *s);

// The screen is about to be cleared (Ctrl-L): the question goes with the line.
void temizlenecek(Soru *s, EditLine *el);

// After a continue: the question and the line drawn anew where the cursor is.
void yeniden_ciz(Soru *s, EditLine *el);

// After a resize: back to where the line begins and the line drawn whole in the new width.
void boyutla_ciz(Soru *s, EditLine *el);

#endif
