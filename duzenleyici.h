// SPDX-License-Identifier: MIT
// The line editor for a person at a terminal: the stream layer reads the edited lines from it as
// if they had been typed into a plain terminal, byte for byte.
#ifndef HESAP_DUZENLEYICI_H
#define HESAP_DUZENLEYICI_H

#include <cstddef>
#include <sys/types.h>

struct Duzenleyici;

// The editor, where a person types and reads: both ends on a terminal the editor knows, in an
// encoding it can pass through unchanged.  Null where the input is better read without it.
Duzenleyici *duzenleyici_ac();

// Up to boyut bytes of the lines typed, each ending in its line feed; the caller has put its
// output on the screen, where the editor's echo goes on from it.  soru is the question the
// caller is waiting on, as written (its last whole line, a line feed and what follows it), drawn
// again above the line when the screen is cleared or the program continued after a stop; it may
// be empty.  0 at the end of input; -1 with errno set when the terminal failed or went away, or
// memory ran out inside a line (ENOMEM).
ssize_t duzenleyici_oku(Duzenleyici *d, char *tampon, std::size_t boyut, const char *soru, std::size_t soru_boyu);

// The terminal and the signals as they were found.
void duzenleyici_kapat(Duzenleyici *d);

#endif
