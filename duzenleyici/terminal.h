// SPDX-License-Identifier: MIT
// The terminal under the line editor: its modes, the foreground, and every signal's way out of the
// line and back into it (the stop, the continue, the resize, the ones that end the program).
#ifndef HESAP_DUZENLEYICI_TERMINAL_H
#define HESAP_DUZENLEYICI_TERMINAL_H

#include <csignal>
#include <cstddef>
#include <histedit.h>
#include <sys/types.h>

// The handlers found for the signals taken, to be given back.
struct Sinyaller {
    struct sigaction eski[NSIG];
    bool kuruldu[NSIG];
};

// The terminal's modes as found, which every way out gives back; false if it has none.
bool terminal_ilk_kipler();

// Whether this program's group has the terminal (or the terminal has no foreground at all).
bool terminal_onde();

// The window is too large for libedit's display to be kept in memory.
bool pencere_asiri();

// Takes the stop, the continue, the resize and every signal that would end the program, each
// where it is at its default; gives them back as found.
void sinyalleri_al(Sinyaller *s);
void sinyalleri_birak(const Sinyaller *s);

// Around one line: the stop, continue and resize signals held (and the mask outside kept in
// *acik, for the wait); then as before.
void satir_basladi(sigset_t *acik);
void satir_bitti(const sigset_t *acik);

// The editor's modes, read at a line's first key and from then on kept in force, between lines
// too, so that nothing typed ahead is the kernel's to echo or to take (Ctrl-D); set again after a
// continue or a line, in the foreground; the terminal's own given back for good at the end.
bool kipleri_al();
void kipleri_kur();
void kipleri_birak();

// The terminal has gone (a hang-up), as libedit, failing to set its modes, does not say.
bool terminal_gitti();

// libedit's modes between lines made like its modes in a line: it sets them as each line ends.
void kipleri_arada_tut(EditLine *el);

// Whether a resize came since last asked; whether the line is to be drawn anew after a continue,
// asked only in the foreground (in the background, the shell's line is not ours to draw over).
bool boyut_degisti();
bool yeniden_cizilecek();

// Waits until this program has the terminal, reading the keys typed meanwhile into the buffer
// (tampon, of boyut bytes, *son of them used).  False, with errno set, when the terminal cannot
// be read.
bool one_gec(int tuslar, unsigned char *tampon, std::size_t *son, std::size_t boyut);

// A line read by the terminal itself, as without the editor, in the modes it was found in: the
// count of bytes, 0 at Ctrl-D, -1 on a failure or a hang-up.
ssize_t kendi_satiri(int tuslar, char *tampon, std::size_t boyut);

#endif
