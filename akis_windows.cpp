// SPDX-License-Identifier: MIT
// The dialogue's streams on Windows: standard input and output, which carry the same bytes as on
// Linux (binary mode, line feeds alone); a console is switched to UTF-8 for the run and given back
// as it was found.  A prompt must be on the screen before the program waits for its answer, yet a
// script should not pay a write for every prompt: standard output is flushed before a read only
// where that read could wait.  A console always could (a person is there); a disk file never
// can; of a pipe only the C library's own input buffer can tell, because it reads ahead, so the
// pipe itself is usually empty while the next line already sits in the buffer.  Where FILE
// hides that buffer (the UCRT), every read is flushed for.

#include "akis.h"

#include <algorithm>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

// How standard input can wait, kept in the streams' note (Akis::bekleyis).
enum Bekleyis { HER_OKUMA = 0, HIC = 1, TAMPONA_GORE = 2 };

#if defined(HESAP_FILE_TAMPONU)
// Standard output holds this much at most, and is flushed before the next read once less than a
// pass's worth of room is left (a pass writes a few hundred bytes), so the C library never writes
// a full buffer by itself in the middle of a pass: every write ends where a pass ends, and after
// a failed one the dialogue ends before it writes again.
constexpr int CIKTI_TAMPONU = 64 * 1024, GECIS_PAYI = 4096;
#endif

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

#if defined(HESAP_FILE_TAMPONU)
// True when the next conversion, " %c" or "%f", is sure to end inside what the input buffer
// already holds: there is a byte it does not skip, and a line feed after it, where a number ends
// at the latest.  Which bytes above 0x7F the locale counts as blanks is not guessed: they are
// taken as skipped.
static bool bekletmez(const std::FILE *g)
{
    if (g->_cnt <= 0 || g->_ptr == nullptr)
        return false;
    const char *bas = g->_ptr, *son = bas + g->_cnt;
    const char *dolu = std::find_if(bas, son, [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b < 0x80 && b != ' ' && (b < '\t' || b > '\r');
    });
    return std::find(dolu, son, '\n') != son;
}

// True when the next pass could fill standard output's buffer.
static bool cikti_dolmak_uzere()
{
    return stdout->_base != nullptr && stdout->_bufsiz - (stdout->_ptr - stdout->_base) < GECIS_PAYI;
}
#endif

// Pipes and files get exactly the bytes written, line feeds alone; so does a console, which shows
// a line feed as a new line.  A console's input stays in text mode, where Ctrl-Z then Enter is
// the end of input.  The texts are UTF-8, and so is a console for the run.
static Bekleyis windows_ac()
{
    const bool konsol_girdi = konsol_mu(STD_INPUT_HANDLE), konsol_cikti = konsol_mu(STD_OUTPUT_HANDLE);
    if (!konsol_girdi)
        _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    if (!konsol_girdi && !konsol_cikti) {
#if defined(HESAP_FILE_TAMPONU)
        std::setvbuf(stdout, nullptr, _IOFBF, CIKTI_TAMPONU);
        return GetFileType(GetStdHandle(STD_INPUT_HANDLE)) == FILE_TYPE_DISK ? HIC : TAMPONA_GORE;
#else
        return HER_OKUMA;
#endif
    }
    if (konsol_girdi && (eski_sayfalar.girdi = GetConsoleCP()) != CP_UTF8)
        SetConsoleCP(CP_UTF8);
    if (konsol_cikti && (eski_sayfalar.cikti = GetConsoleOutputCP()) != CP_UTF8)
        SetConsoleOutputCP(CP_UTF8);
    // The C library writes an unbuffered console a byte at a time, and the console decodes each
    // write alone, so a two-byte letter would show as two wrong ones.  Fully buffered, a console
    // gets a whole pass in one write: a console is flushed for before every read, and no pass
    // writes more than a small part of the buffer.
    if (konsol_cikti) {
        std::setvbuf(stdout, nullptr, _IOFBF, 4096);
        if (konsol_mu(STD_ERROR_HANDLE))
            std::setvbuf(stderr, nullptr, _IOFBF, 512);
    }
    SetConsoleCtrlHandler(konsol_olayi, TRUE);
    return HER_OKUMA;
}

void akis_ac(Akis *a)
{
    *a = Akis{stdin, nullptr};
    a->bekleyis = windows_ac();
}

bool okumadan_once(const Akis *a)
{
#if defined(HESAP_FILE_TAMPONU)
    const bool bekleyebilir = a->bekleyis == HER_OKUMA || (a->bekleyis == TAMPONA_GORE && !bekletmez(a->girdi));
    if (!bekleyebilir && !cikti_dolmak_uzere())
        return !std::ferror(stdout);
#else
    static_cast<void>(a);
#endif
    return cikti_bosalt();
}

void akis_kapat(Akis *) { sayfalari_geri_ver(); }
