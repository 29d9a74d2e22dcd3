// SPDX-License-Identifier: MIT
// The bindings: what each key does in libedit's keymaps, emacs, vi insert and vi command alike.
// The decoder's actions reach libedit as characters no key is given as, each bound in every keymap
// to what it does; what would put a line feed inside a line, lose a digit or open the editor's own
// command line is bound to something harmless.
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

#endif
