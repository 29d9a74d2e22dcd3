// SPDX-License-Identifier: MIT
// The dialogue's streams.  A prompt must be on the screen before the program waits for its answer,
// yet a script whose input is already there should not pay a write for every prompt.  On the GNU C
// library both streams are cookie streams of our own: input flushes standard output only when a
// read would wait, and both ends ride out descriptors left non-blocking by whoever shares them.
// Elsewhere the dialogue flushes before every read.  On Windows the streams carry the same bytes
// as on Linux (binary mode, line feeds alone) and a console is switched to UTF-8 for the run.

#include "akis.h"

#if defined(__GLIBC__)
#include <cerrno>
#include <poll.h>
#include <unistd.h>
#endif

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

#if defined(__GLIBC__) && defined(HESAP_SATIR_DUZENLEME)
#include "duzenleyici.h"
#endif

// Puts what the dialogue wrote on the screen; false once standard output cannot be written.
static bool cikti_bosalt() { return std::fflush(stdout) == 0 && !std::ferror(stdout); }

#if defined(__GLIBC__)
// Waits until the descriptor can be used again; its flags are shared with other processes, so a
// non-blocking one stays non-blocking.
static void bekle(int fd, short olay)
{
    pollfd p = {fd, olay, 0};
    while (poll(&p, 1, -1) < 0 && errno == EINTR) {
    }
}

// All of it, or an error: a short count would mark the stream failed.  After one failure nothing
// more is written, not even what a later flush offers: a disk that fills and is freed again
// would otherwise hold the text with a piece cut out of its middle.
static ssize_t cikti_yaz(void *cerez, const char *veri, size_t boyut)
{
    bool &bozuk = *static_cast<bool *>(cerez);
    size_t yazilan = 0;
    while (yazilan < boyut && !bozuk) {
        const ssize_t n = write(STDOUT_FILENO, veri + yazilan, boyut - yazilan);
        if (n > 0)
            yazilan += static_cast<size_t>(n);
        else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            bekle(STDOUT_FILENO, POLLOUT);
        else if (n == 0 || errno != EINTR)
            bozuk = true;
    }
    return bozuk ? -1 : static_cast<ssize_t>(boyut);
}

// Output that cannot be written stops the reading: nobody would see the prompt.
static ssize_t girdi_oku(void *, char *tampon, size_t boyut)
{
    pollfd p = {STDIN_FILENO, POLLIN, 0};
    if (poll(&p, 1, 0) != 1 && !cikti_bosalt())
        return -1;
    for (;;) {
        const ssize_t n = read(STDIN_FILENO, tampon, boyut);
        if (n >= 0)
            return n;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            bekle(STDIN_FILENO, POLLIN);
        else if (errno != EINTR)
            return -1;
    }
}
#endif

#if defined(__GLIBC__) && defined(HESAP_SATIR_DUZENLEME)
// A person at a terminal gets each line through the editor, which the stream then hands out as if
// it had been read: the dialogue's conversions cannot tell the difference.
static ssize_t satir_oku(void *cerez, char *tampon, size_t boyut)
{
    return duzenleyici_oku(static_cast<Duzenleyici *>(cerez), tampon, boyut);
}
#endif

#if defined(_WIN32)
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
#endif

void akis_ac(Akis *a)
{
    *a = Akis{stdin, nullptr};
#if defined(__GLIBC__)
    // The GNU C library lets stdout be replaced; the dialogue, and the editor's echo, then write
    // through our writer.  Its one fact, whether it has failed, must outlive main: the C library
    // flushes at exit.
    static bool cikti_bozuk = false;
    if (std::FILE *cikti = fopencookie(&cikti_bozuk, "w", {nullptr, cikti_yaz, nullptr, nullptr}))
        stdout = cikti;
    void *cerez = nullptr;
    cookie_read_function_t *oku = girdi_oku;
#if defined(HESAP_SATIR_DUZENLEME)
    if ((a->duzenleyici = duzenleyici_ac()) != nullptr) {
        cerez = a->duzenleyici;
        oku = satir_oku;
    }
#endif
    if (std::FILE *girdi = fopencookie(cerez, "r", {oku, nullptr, nullptr, nullptr}))
        a->girdi = girdi;
#elif defined(_WIN32)
    windows_ac();
#endif
}

bool okumadan_once(const Akis *a)
{
#if defined(__GLIBC__)
    if (a->girdi != stdin)
        return true;
#else
    static_cast<void>(a);
#endif
    return cikti_bosalt();
}

void akis_kapat(Akis *a)
{
#if defined(__GLIBC__) && defined(HESAP_SATIR_DUZENLEME)
    if (a->duzenleyici != nullptr)
        duzenleyici_kapat(a->duzenleyici);
    a->duzenleyici = nullptr;
#else
    static_cast<void>(a);
#endif
#if defined(_WIN32)
    sayfalari_geri_ver();
#endif
}
