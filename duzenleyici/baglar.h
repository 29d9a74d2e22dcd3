// SPDX-License-Identifier: MIT
// The bindings: what each key does in libedit's keymaps, emacs, vi insert and vi command alike.
// The decoder's actions reach libedit as characters no key is given as, each bound in every keymap
// to what it does; what would put a line feed inside a line, lose a digit or open the editor's own
// command line is bound to something harmless.  The user's editrc is read between the bindings
// it may change and those it may not; the terminal's own descriptions of the editing keys are read
// here too, for the decoder.
#ifndef HESAP_DUZENLEYICI_BAGLAR_H
#define HESAP_DUZENLEYICI_BAGLAR_H

#include "duzenleyici/tuslar.h"

#include <histedit.h>

// The action the next EYLEM_TUSU stands for, or the C1 control typed that it inserts.
struct Bekleyen {
    bool var;
    Eylem eylem;
    wchar_t tus;
};

// The session's pending action for its editor (kept by the session).
Bekleyen *bekleyen(EditLine *el);

// The character libedit is given for a decoded key.
wchar_t libedit_tusu(Bekleyen *b, const Cozulen &c);

// The bindings made before the user's editrc, which may change them, and those made after it in
// the keymaps it chose, which it may not.
void ilk_baglar(EditLine *el);
void son_baglar(EditLine *el);

// The user's editrc, read between the two.
void ayar_dosyasi(EditLine *el);

// The editing keys as the terminal's description gives them, for the decoder.
void kendi_tuslarini_al(EditLine *el, KendiTuslari *k);

#endif
