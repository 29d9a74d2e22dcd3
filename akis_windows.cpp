// SPDX-License-Identifier: MIT
// The dialogue's streams on Windows: standard input and output, which carry the same bytes as on
// Linux (binary mode, line feeds alone); a console, whichever of the three streams it is, is
// switched to UTF-8 for the run and given back as it was found.  A prompt must be on the screen
// before the program waits for its answer, yet a script should not pay a write for every prompt:
// standard output is flushed before a read only where that read could wait.  A console always
// could (a person is there); a disk file never can; of a pipe only the C library's own input
// buffer can tell, because it reads ahead, so the pipe itself is usually empty while the next
// line already sits in the buffer.  A console is read here, not by the C library: a read that
// Ctrl-C or Ctrl-Break cuts short returns no bytes, which the C library would take for the end
// of input, while the end typed (Ctrl-Z) arrives as a byte.

#include "akis.h"

#include <algorithm>
#include <cctype>
#include <cerrno>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#if defined(HESAP_TAMPON_ISLEVI_BILDIR)
// The UCRT's, which MinGW-w64's headers do not declare.
extern "C" errno_t __cdecl _get_stream_buffer_pointers(std::FILE *, char ***, char ***, int **);
#endif

// How standard input can wait, kept in the streams' note (Akis::bekleyis).  Where the input is a
// console, the note is instead the descriptor of the pipe its lines are handed through.
enum Bekleyis { HER_OKUMA = 0, HIC = 1, TAMPONA_GORE = 2 };

// Standard output holds this much at most, and is flushed before the next read once less than a
// pass's worth of room is left (a pass writes a few hundred bytes), so the C library never writes
// a full buffer by itself in the middle of a pass: every write ends where a pass ends, and after
// a failed one the dialogue ends before it writes again.
constexpr int CIKTI_TAMPONU = 64 * 1024, GECIS_PAYI = 4096;

// A console's lines are read this much at a time into a pipe that holds a few such pieces: only
// blanks are left waiting in it when the next one is read, and those are taken out first.
constexpr DWORD PARCA = 4096, BORU_BOYU = 64 * 1024;

// The C library's buffer of a stream: where the next byte is, and how many are left to read
// after it; of a stream being written, how much it holds (imlec - bas).
struct Tampon {
    char *bas, *imlec;
    int kalan;
};

static Tampon tampon(std::FILE *f)
{
#if defined(HESAP_FILE_TAMPONU)
    return {f->_base, f->_ptr, f->_cnt};
#else
    char **bas = nullptr, **imlec = nullptr;
    int *kalan = nullptr;
    if (_get_stream_buffer_pointers(f, &bas, &imlec, &kalan) != 0)
        return {nullptr, nullptr, 0};
    return {*bas, *imlec, *kalan};
#endif
}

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

// True when the next conversion, " %c" or "%f", is sure to end inside what the input buffer
// already holds: there is a byte it does not skip, and a line feed after it, where a number ends
// at the latest.  Which bytes above 0x7F the locale counts as blanks is not guessed: they are
// taken as skipped.
static bool bekletmez(const Tampon &t)
{
    if (t.kalan <= 0 || t.imlec == nullptr)
        return false;
    const char *bas = t.imlec, *son = bas + t.kalan;
    const char *dolu = std::find_if(bas, son, [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b < 0x80 && b != ' ' && (b < '\t' || b > '\r');
    });
    return std::find(dolu, son, '\n') != son;
}

// True when the next pass could fill standard output's buffer.
static bool cikti_dolmak_uzere()
{
    const Tampon t = tampon(stdout);
    return t.bas != nullptr && CIKTI_TAMPONU - (t.imlec - t.bas) < GECIS_PAYI;
}

// Whether a conversion that starts at these bytes (dolu: after a byte it does not skip) ends
// inside them: at a blank after a byte it does not skip, the C library's own blanks, or at the
// end typed (Ctrl-Z), after which the C library reads nothing more.
static bool konsol_yeter(const char *bas, const char *son, bool *dolu)
{
    for (const char *p = bas; p != son; ++p) {
        const auto b = static_cast<unsigned char>(*p);
        const bool bosluk = std::isspace(b) != 0;
        if (b == 0x1A || (*dolu && bosluk))
            return true;
        *dolu = *dolu || !bosluk;
    }
    return false;
}

// The console's input cannot be read: the dialogue's input fails at its next read, which the
// descriptor of the pipe's other end, open only for writing, sees to.
static void konsol_okunamadi(const Akis *a)
{
    _dup2(a->bekleyis, _fileno(a->girdi));
    _close(a->bekleyis);
}

// Hands the console's lines to the dialogue until the next conversion ends inside what it has yet
// to read.  A read that returns no bytes was cut short by Ctrl-C or Ctrl-Break: the program ends
// as Windows ends it then, with its status, the console given back and nothing more written
// (standard output was flushed just before).  After the end typed no more is read.
static void konsoldan_aktar(const Akis *a)
{
    const auto boru = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(a->girdi)));
    char borudaki[BORU_BOYU];
    while (!std::feof(a->girdi) && !std::ferror(a->girdi)) {
        // what the dialogue has yet to read: the C library's buffer, then the pipe; the pipe is
        // broken once the end typed has been read from it, or after a failed read
        DWORD n = 0;
        if (!PeekNamedPipe(boru, borudaki, sizeof borudaki, &n, nullptr, nullptr))
            return;
        const Tampon t = tampon(a->girdi);
        bool dolu = false;
        if ((t.kalan > 0 && t.imlec != nullptr && konsol_yeter(t.imlec, t.imlec + t.kalan, &dolu)) ||
            konsol_yeter(borudaki, borudaki + n, &dolu))
            return;
        // only blanks wait, which every conversion skips: they make room for the next piece
        DWORD alinan;
        if (!dolu && n > 0 && ReadFile(boru, borudaki, n, &alinan, nullptr))
            n -= alinan;
        if (n + PARCA + 1 > BORU_BOYU)
            return; // one word longer than the pipe holds: the conversion reads what there is
        // a character is at most four bytes of UTF-8, whatever the console counts
        char parca[PARCA + 1];
        DWORD okunan = 0, ek = 0;
        const HANDLE konsol = GetStdHandle(STD_INPUT_HANDLE);
        if (!ReadConsoleA(konsol, parca, PARCA / 4, &okunan, nullptr)) {
            konsol_okunamadi(a);
            return;
        }
        // a line ends in CR LF; the C library reads on past a CR at the end of what it has
        if (okunan > 0 && parca[okunan - 1] == '\r' && !ReadConsoleA(konsol, parca + okunan, 1, &ek, nullptr)) {
            konsol_okunamadi(a);
            return;
        }
        if (okunan == 0) {
            sayfalari_geri_ver();
            ExitProcess(STATUS_CONTROL_C_EXIT);
        }
        okunan += ek;
        // the end typed: nothing after it is read, and the pipe is closed behind it
        const char *son = std::find(parca, parca + okunan, '\x1A');
        const bool bitti = son != parca + okunan;
        const auto uzunluk = static_cast<DWORD>(son - parca) + (bitti ? 1 : 0);
        DWORD yazilan = 0;
        if (!WriteFile(reinterpret_cast<HANDLE>(_get_osfhandle(a->bekleyis)), parca, uzunluk, &yazilan, nullptr) ||
            yazilan != uzunluk) {
            konsol_okunamadi(a);
            return;
        }
        if (bitti)
            _close(a->bekleyis);
    }
}

// The pipe a console's lines reach the dialogue through, which the C library reads in text mode
// as it would read the console: CR LF is a line feed, and Ctrl-Z ends the input.  Null where it
// cannot be made; *yazan is then untouched.
static std::FILE *konsol_borusu(int *yazan)
{
    HANDLE okuma, yazma;
    if (!CreatePipe(&okuma, &yazma, nullptr, BORU_BOYU))
        return nullptr;
    const int o = _open_osfhandle(reinterpret_cast<intptr_t>(okuma), _O_RDONLY | _O_TEXT);
    const int y = _open_osfhandle(reinterpret_cast<intptr_t>(yazma), _O_WRONLY | _O_BINARY);
    std::FILE *f = o >= 0 && y >= 0 ? _fdopen(o, "r") : nullptr;
    if (f == nullptr) {
        if (o >= 0)
            _close(o);
        else
            CloseHandle(okuma);
        if (y >= 0)
            _close(y);
        else
            CloseHandle(yazma);
        return nullptr;
    }
    *yazan = y;
    return f;
}

// Pipes and files get exactly the bytes written, line feeds alone; so does a console, which shows
// a line feed as a new line.  The texts are UTF-8, and so is a console for the run.
void akis_ac(Akis *a)
{
    *a = Akis{stdin, nullptr};
    const bool konsol_girdi = konsol_mu(STD_INPUT_HANDLE), konsol_cikti = konsol_mu(STD_OUTPUT_HANDLE),
               konsol_hata = konsol_mu(STD_ERROR_HANDLE);
    if (!konsol_girdi)
        _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    if (konsol_girdi && (eski_sayfalar.girdi = GetConsoleCP()) != CP_UTF8)
        SetConsoleCP(CP_UTF8);
    if ((konsol_cikti || konsol_hata) && (eski_sayfalar.cikti = GetConsoleOutputCP()) != CP_UTF8)
        SetConsoleOutputCP(CP_UTF8);
    if (konsol_girdi || konsol_cikti || konsol_hata)
        SetConsoleCtrlHandler(konsol_olayi, TRUE);
    // The C library writes an unbuffered console a byte at a time, and the console decodes each
    // write alone, so a two-byte letter would show as two wrong ones.  Fully buffered, a console
    // gets a whole pass in one write: a console is flushed for before every read, and no pass
    // writes more than a small part of the buffer.  A message is flushed before the console is
    // given back.
    if (konsol_hata)
        std::setvbuf(stderr, nullptr, _IOFBF, 512);
    if (konsol_cikti)
        std::setvbuf(stdout, nullptr, _IOFBF, 4096);
    else
        std::setvbuf(stdout, nullptr, _IOFBF, CIKTI_TAMPONU);
    if (konsol_girdi) {
        // where no pipe can be made, the C library reads the console as it is
        std::FILE *boru = konsol_borusu(&a->bekleyis);
        if (boru != nullptr)
            a->girdi = boru;
    } else if (!konsol_cikti) {
        a->bekleyis = GetFileType(GetStdHandle(STD_INPUT_HANDLE)) == FILE_TYPE_DISK ? HIC : TAMPONA_GORE;
    }
}

bool okumadan_once(const Akis *a)
{
    if (a->girdi != stdin) {
        if (!cikti_bosalt())
            return false;
        konsoldan_aktar(a);
        return true;
    }
    const bool bekleyebilir = a->bekleyis == HER_OKUMA || (a->bekleyis == TAMPONA_GORE && !bekletmez(tampon(a->girdi)));
    if (!bekleyebilir && !cikti_dolmak_uzere())
        return !std::ferror(stdout);
    return cikti_bosalt();
}

void akis_kapat(Akis *)
{
    std::fflush(stderr);
    sayfalari_geri_ver();
}
