// SPDX-License-Identifier: MIT
// The dialogue's streams on Windows: standard input and output, flushed before every read, that
// carry the same bytes as on Linux (binary mode, line feeds alone); a console is switched to
// UTF-8 for the run and given back as it was found.

#include "akis.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

// Puts what the dialogue wrote on the screen; false once standard output cannot be written.
static bool cikti_bosalt() { return std::fflush(stdout) == 0 && !std::ferror(stdout); }

// The console's code pages as found, for every way out.  A control handler gets no context, so
// they are kept here: the one piece of state the program has outside main.
static struct {
    UINT girdi, cikti;
} eski_sayfalar = {0, 0};

static void sayfalari_geri_ver()
{
    if (eski_sayfalar.girdi != 0)
        SetConsoleCP(eski_sayfalar.girdi);
    if (eski_sayfalar.cikti != 0)
        SetConsoleOutputCP(eski_sayfalar.cikti);
}

// Ctrl-C, Ctrl-Break, closing the window: the console is given back, then Windows ends the
// program as it would have.
static BOOL WINAPI konsol_olayi(DWORD)
{
    sayfalari_geri_ver();
    return FALSE;
}

static bool konsol_mu(DWORD tutamak)
{
    DWORD kip;
    return GetConsoleMode(GetStdHandle(tutamak), &kip) != 0;
}

// Pipes and files get exactly the bytes written, line feeds alone; so does a console, which shows
// a line feed as a new line.  A console's input stays in text mode, where Ctrl-Z then Enter is
// the end of input.  The texts are UTF-8, and so is a console for the run.
static void windows_ac()
{
    const bool konsol_girdi = konsol_mu(STD_INPUT_HANDLE), konsol_cikti = konsol_mu(STD_OUTPUT_HANDLE);
    if (!konsol_girdi)
        _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    if (!konsol_girdi && !konsol_cikti)
        return;
    if (konsol_girdi && (eski_sayfalar.girdi = GetConsoleCP()) != CP_UTF8)
        SetConsoleCP(CP_UTF8);
    if (konsol_cikti && (eski_sayfalar.cikti = GetConsoleOutputCP()) != CP_UTF8)
        SetConsoleOutputCP(CP_UTF8);
    // The C library writes an unbuffered console a byte at a time, and the console decodes each
    // write alone, so a two-byte letter would show as two wrong ones.  Fully buffered, a console
    // gets a whole pass in one write: the output is flushed before every read, and no pass
    // writes more than a small part of the buffer.
    if (konsol_cikti) {
        std::setvbuf(stdout, nullptr, _IOFBF, 4096);
        if (konsol_mu(STD_ERROR_HANDLE))
            std::setvbuf(stderr, nullptr, _IOFBF, 512);
    }
    SetConsoleCtrlHandler(konsol_olayi, TRUE);
}

void akis_ac(Akis *a)
{
    *a = Akis{stdin, nullptr};
    windows_ac();
}

bool okumadan_once(const Akis *) { return cikti_bosalt(); }

void akis_kapat(Akis *) { sayfalari_geri_ver(); }
