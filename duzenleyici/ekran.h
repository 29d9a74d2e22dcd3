// SPDX-License-Identifier: MIT
// The screen under the line editor: what libedit draws, counted in columns as it draws it; the
// question drawn again above the line; the move back to the line's start before a resize.
#ifndef HESAP_DUZENLEYICI_EKRAN_H
#define HESAP_DUZENLEYICI_EKRAN_H

#include <cstddef>
#include <histedit.h>

// The question above the line: the dialogue wrote it once, and the editor has no other way to
// draw it again.  temizlendi: the screen was cleared at the last key (Ctrl-L), the question not
// yet drawn above the line.
struct Soru {
    wchar_t soru[512];
    bool temizlendi;
};

// The question, from the dialogue's bytes, decoded in the encoding in force as its echo is.
void soruyu_al(Soru *s, const char *soru, std::size_t boyu);

// Ctrl-L goes to libedit, which clears the screen and draws the line at its top; at the next key
// the question is drawn above it (unless ^L was put into the line, by an editrc that binds it to ed-insert).
void temizlenecek(Soru *s);
void temizlendiyse_ciz(Soru *s, EditLine *el);

// What libedit drew for the keys of a line: libedit's own redraw of a change that is not made at
// the line's end is not always what the line holds once the line wraps (an insert at its start
// loses characters on a later row), nor is anything it draws in a line taller than the window.
// Such a line is drawn whole instead, once the keys typed so far are done with.
struct Cizim {
    long boy;      // the line's length at the last key
    bool sonunda;  // the cursor at the line's end then
    long satirlar; // the rows the line took then
    bool borc;     // to be drawn whole
};

// Characters typed inside the line (not at its end): libedit's own redraw of such an insert in a
// line that wraps can leave the cursor a row above where it counts it, and the line drawn over
// what is above it.  They are put into the line here, a run of them at once, and the line drawn
// whole from where it begins, while libedit's count of the cursor still holds.  Only in emacs
// mode, where such a key is always an insert.
bool ortaya_yazilir(EditLine *el, wchar_t tus);
bool ortaya_yaz(EditLine *el, const wchar_t *yazilan);

// After each key libedit has acted on; the line drawn whole where it is owed, before the editor
// waits or hands on a line (at Enter).
void tus_islendi(Cizim *c, EditLine *el);
void borcu_ciz(Cizim *c, EditLine *el);

// After a continue: the question and the line drawn anew where the cursor is.
void yeniden_ciz(const Soru *s, EditLine *el);

// After a resize: back to where the line begins and the line drawn whole in the new width.
void boyutla_ciz(EditLine *el);

#endif
