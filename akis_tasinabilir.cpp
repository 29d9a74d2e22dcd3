// SPDX-License-Identifier: MIT
// The dialogue's streams where the C library cannot make a stream of our own functions: standard
// input and output as they are, with the prompt flushed before every read.  A descriptor left
// non-blocking by whoever shares it then ends the run as a failed read or write.

#include "akis.h"

#if defined(HESAP___FPURGE)
#include <stdio_ext.h>
#endif

// Puts what the dialogue wrote on the screen; false once standard output cannot be written.  What
// a failed flush left is dropped: the C library's flush at exit must not write it after the gap.
static bool cikti_bosalt()
{
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return true;
#if defined(HESAP_FPURGE)
    fpurge(stdout);
#elif defined(HESAP___FPURGE)
    __fpurge(stdout);
#endif
    return false;
}

void akis_ac(Akis *a) { *a = Akis{stdin, nullptr}; }

bool okumadan_once(const Akis *) { return cikti_bosalt(); }

void akis_kapat(Akis *) {}
