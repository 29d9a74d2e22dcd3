// SPDX-License-Identifier: MIT
// The dialogue's streams: what it reads from, where its output goes, and when prompts are flushed.
// Every platform difference of the program lives behind these three calls.
#ifndef HESAP_AKIS_H
#define HESAP_AKIS_H

#include <cstdio>

struct Duzenleyici;

struct Akis {
    std::FILE *girdi;         // what the dialogue's scanf conversions read; its output stays stdout
    Duzenleyici *duzenleyici; // the line editor, where a person types at a terminal
    int bekleyis = 0;         // the stream layer's own note of how its input can wait
};

// Opens the dialogue's input and sets up standard output for it.
void akis_ac(Akis *a);

// Called before every read.  Where the input stream cannot flush the prompt itself just before it
// waits, this does; false when standard output can no longer be written, so nobody is waiting.
bool okumadan_once(const Akis *a);

// Gives the terminal or console back as it was found, once the dialogue has flushed its output.
void akis_kapat(Akis *a);

#endif
