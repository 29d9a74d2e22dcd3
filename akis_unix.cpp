// SPDX-License-Identifier: MIT
// The dialogue's streams on a POSIX system whose C library makes streams of our own functions:
// fopencookie (the GNU C library, musl) or funopen (the BSDs, macOS; libbsd on Linux).  A prompt
// must be on the screen before the program waits for its answer, yet a script whose input is
// already there should not pay a write for every prompt: the input stream flushes standard output
// only when a read would wait.  Both ends ride out descriptors left non-blocking by whoever shares
// them.  Where standard output can be replaced (not on musl, which declares it const), it writes
// through our writer too.  The two constructors differ only in the size type of their callbacks.

#include "akis.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#if !defined(HESAP_STDOUT_ATANIR) && defined(HESAP___FPURGE)
#include <stdio_ext.h>
#endif

#if defined(HESAP_SATIR_DUZENLEME)
#include "duzenleyici.h"
#endif

using Okuyucu = ssize_t (*)(void *, char *, size_t);

// Puts what the dialogue wrote on the screen; false once standard output cannot be written.
// Where our writer is not standard output's, what a failed flush left is dropped: the C
// library's flush at exit must not write it after the gap.
static bool cikti_bosalt()
{
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return true;
#if !defined(HESAP_STDOUT_ATANIR) && defined(HESAP_FPURGE)
    fpurge(stdout);
#elif !defined(HESAP_STDOUT_ATANIR) && defined(HESAP___FPURGE)
    __fpurge(stdout);
#endif
    return false;
}

// Waits until the descriptor can be used again; its flags are shared with other processes, so a
// non-blocking one stays non-blocking.  False, with errno, when the wait itself fails: trying
// again would only spin.
static bool bekle(int fd, short olay)
{
    pollfd p = {fd, olay, 0};
    int n;
    while ((n = poll(&p, 1, -1)) < 0 && errno == EINTR) {
    }
    return n >= 0;
}

#if defined(HESAP_STDOUT_ATANIR)
// What our writer knows: whether it has failed, and, for the line editor, the last line the
// dialogue wrote (the question it is waiting on) and what it has written of the next, each up to
// a bound.  The editor draws the question again when it redraws the screen.
struct Cikti {
    bool bozuk;
    bool satir_tut; // the editor is on, and what is written is the dialogue's
    char tam[256], acik[256];
    size_t tam_boyu, acik_boyu;
};

// The last whole line and the open one after it, wherever the C library's buffers cut them: a
// line feed closes the open line, any other byte adds to it, up to its bound.
static void satiri_tut(Cikti *c, const char *veri, size_t boyut)
{
    for (size_t i = 0; i < boyut; ++i) {
        if (veri[i] == '\n') {
            std::memcpy(c->tam, c->acik, c->tam_boyu = c->acik_boyu);
            c->acik_boyu = 0;
        } else if (c->acik_boyu < sizeof c->acik) {
            c->acik[c->acik_boyu++] = veri[i];
        }
    }
}

// All of it, or an error: a short count would mark the stream failed.  After one failure nothing
// more is written, not even what a later flush offers: a disk that fills and is freed again
// would otherwise hold the text with a piece cut out of its middle.
static ssize_t cikti_yaz(void *cerez, const char *veri, size_t boyut)
{
    Cikti *c = static_cast<Cikti *>(cerez);
    bool &bozuk = c->bozuk;
    if (c->satir_tut)
        satiri_tut(c, veri, boyut);
    size_t yazilan = 0;
    while (yazilan < boyut && !bozuk) {
        const ssize_t n = write(STDOUT_FILENO, veri + yazilan, boyut - yazilan);
        if (n > 0)
            yazilan += static_cast<size_t>(n);
        else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            bozuk = !bekle(STDOUT_FILENO, POLLOUT);
        else if (n == 0 || errno != EINTR)
            bozuk = true;
    }
    return bozuk ? -1 : static_cast<ssize_t>(boyut);
}
#endif

// Output that cannot be written stops the reading: nobody would see the prompt.  A terminal that
// has hung up reads as its end, as Ctrl-D does; it is told apart by its modes, which can no longer
// be read.
static ssize_t girdi_oku(void *, char *tampon, size_t boyut)
{
    pollfd p = {STDIN_FILENO, POLLIN, 0};
    if (poll(&p, 1, 0) != 1 && !cikti_bosalt())
        return -1;
    for (;;) {
        const ssize_t n = read(STDIN_FILENO, tampon, boyut);
        termios t;
        if (n == 0 && tcgetattr(STDIN_FILENO, &t) != 0 && errno == EIO)
            return -1;
        if (n >= 0)
            return n;
        if ((errno == EAGAIN || errno == EWOULDBLOCK) && bekle(STDIN_FILENO, POLLIN))
            continue;
        if (errno != EINTR)
            return -1;
    }
}

#if defined(HESAP_SATIR_DUZENLEME)
struct Terminal {
    Duzenleyici *duzenleyici;
#if defined(HESAP_STDOUT_ATANIR)
    Cikti *cikti;
#endif
};

// A person at a terminal gets each line through the editor, which the stream then hands out as if
// it had been read: the dialogue's conversions cannot tell the difference.  The question is on
// the screen before the editor may wait for its answer; the editor's echo is not the dialogue's
// text, and ends with the line typed, after which the dialogue writes on a line of its own.
static ssize_t satir_oku(void *cerez, char *tampon, size_t boyut)
{
    const Terminal *t = static_cast<Terminal *>(cerez);
    if (!cikti_bosalt())
        return -1;
#if defined(HESAP_STDOUT_ATANIR)
    Cikti *c = t->cikti;
    char soru[sizeof c->tam + 1 + sizeof c->acik];
    std::memcpy(soru, c->tam, c->tam_boyu);
    soru[c->tam_boyu] = '\n';
    std::memcpy(soru + c->tam_boyu + 1, c->acik, c->acik_boyu);
    c->satir_tut = false;
    const ssize_t n = duzenleyici_oku(t->duzenleyici, tampon, boyut, soru, c->tam_boyu + 1 + c->acik_boyu);
    std::fflush(stdout);
    c->satir_tut = true;
    c->acik_boyu = 0;
    return n;
#else
    return duzenleyici_oku(t->duzenleyici, tampon, boyut, "", 0);
#endif
}
#endif

#if defined(HESAP_AKIS_FUNOPEN)
// funopen counts in int; the C library never asks for more than its buffer.
template <Okuyucu oku> static int int_oku(void *cerez, char *tampon, int boyut)
{
    return static_cast<int>(oku(cerez, tampon, static_cast<size_t>(boyut)));
}

template <Okuyucu oku> static std::FILE *okuma_akisi(void *cerez)
{
    return funopen(cerez, int_oku<oku>, nullptr, nullptr, nullptr);
}

#if defined(HESAP_STDOUT_ATANIR)
static int int_yaz(void *cerez, const char *veri, int boyut)
{
    return static_cast<int>(cikti_yaz(cerez, veri, static_cast<size_t>(boyut)));
}

static std::FILE *yazma_akisi(Cikti *c) { return funopen(c, nullptr, int_yaz, nullptr, nullptr); }
#endif
#else
template <Okuyucu oku> static std::FILE *okuma_akisi(void *cerez)
{
    return fopencookie(cerez, "r", {oku, nullptr, nullptr, nullptr});
}

#if defined(HESAP_STDOUT_ATANIR)
static std::FILE *yazma_akisi(Cikti *c) { return fopencookie(c, "w", {nullptr, cikti_yaz, nullptr, nullptr}); }
#endif
#endif

void akis_ac(Akis *a)
{
    *a = Akis{stdin, nullptr};
#if defined(HESAP_STDOUT_ATANIR)
    // The dialogue, and the editor's echo, then write through our writer.  What it knows must
    // outlive main: the C library flushes at exit.
    static Cikti cikti_durumu = {};
    if (std::FILE *cikti = yazma_akisi(&cikti_durumu))
        stdout = cikti;
#endif
#if defined(HESAP_SATIR_DUZENLEME)
    if ((a->duzenleyici = duzenleyici_ac()) != nullptr) {
        static Terminal terminal;
        terminal.duzenleyici = a->duzenleyici;
#if defined(HESAP_STDOUT_ATANIR)
        terminal.cikti = &cikti_durumu;
#endif
        if (std::FILE *girdi = okuma_akisi<satir_oku>(&terminal)) {
#if defined(HESAP_STDOUT_ATANIR)
            cikti_durumu.satir_tut = true;
#endif
            a->girdi = girdi;
            return;
        }
        // With no stream to hand its lines out, the editor would only hold the terminal: given
        // back, the terminal reads its own lines.
        akis_kapat(a);
    }
#endif
    if (std::FILE *girdi = okuma_akisi<girdi_oku>(nullptr))
        a->girdi = girdi;
}

bool okumadan_once(const Akis *a) { return a->girdi != stdin || cikti_bosalt(); }

void akis_kapat(Akis *a)
{
#if defined(HESAP_SATIR_DUZENLEME)
    if (a->duzenleyici != nullptr)
        duzenleyici_kapat(a->duzenleyici);
#endif
    a->duzenleyici = nullptr;
}
