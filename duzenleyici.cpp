// SPDX-License-Identifier: MIT
// The line editor, on libedit's own interface.  A person at a terminal edits a line; the dialogue
// then reads its bytes exactly as a plain terminal would have passed them on.  Four things are
// done here rather than left to libedit:
//  - Keys are read by our own function, so that a read that is interrupted or finds nothing yet
//    is tried again, the terminal going away is told apart from Ctrl-D, a line that can no longer
//    grow is a failure rather than a dropped character and a bell, an escape sequence the editor
//    has no binding for (a function key, a paste's brackets) is taken whole and left out instead
//    of putting its digits into the line, and a job in the background is stopped at its read.
//  - Keys are decoded, and the line encoded again, in the terminal's encoding (the environment's
//    LC_CTYPE), not in the locale the dialogue switched to for its numbers.  Where that encoding
//    cannot be known, or a byte would not come back unchanged, there is no editor.
//  - Signals: libedit's handlers use stdio and send the signal on to the whole process group.
//    Ours only give the terminal back and end or stop this program; what needs the editor (a
//    redraw after a stop or a resize) is done by the key reader, outside any handler.  Every
//    signal that would end the program gives the terminal back first.
//  - The screen: after Ctrl-L or a stop, the question the dialogue wrote (the stream layer keeps
//    its last line) is drawn again above the line; a terminal that cannot move the cursor up, or
//    a window too large for libedit's display to fit in memory, gets no editor.

#include "duzenleyici.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <fcntl.h>
#include <histedit.h>
#include <iterator>
#include <langinfo.h>
#include <locale.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

// The signals the editor handles itself: the stop, the continue, the resize, and every one whose
// default action ends the program (each then ends it with the terminal given back).
constexpr int sinyaller[] = {
    SIGTSTP,   SIGCONT, SIGWINCH, SIGINT,  SIGQUIT, SIGTERM, SIGHUP, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM,
    SIGPROF,   SIGXCPU, SIGXFSZ,  SIGPIPE, SIGABRT, SIGSEGV, SIGBUS, SIGFPE,  SIGILL,  SIGTRAP, SIGSYS,
#if defined(SIGPOLL)
    SIGPOLL,
#endif
#if defined(SIGPWR)
    SIGPWR,
#endif
#if defined(SIGSTKFLT)
    SIGSTKFLT,
#endif
};
// The escape sequences the editor binds, at most: the cursor keys, Home, End and Delete.
constexpr std::size_t BILINEN_EN_COK = 24, DIZI_EN_UZUN = 16;

// A terminal this large (rows times columns) would cost libedit, which keeps two characters of
// four bytes for every cell, far more memory than the program itself; a few megabytes is the bound.
constexpr long HUCRE_EN_COK = 1L << 19;

struct Duzenleyici {
    EditLine *el;
    HistoryW *gecmis;
    locale_t terminal_yereli; // the terminal's encoding
    std::FILE *uyarilar;      // what libedit would print about itself, kept off the screen
    char *uyari;
    std::size_t uyari_boyu;
    sigset_t acik; // the signal mask outside the editor, for the wait inside it
    // The handlers as found, by the signal's number, and which of them are ours now.
    struct sigaction eski[NSIG];
    bool kuruldu[NSIG];
    // The terminal opened again for the keys, non-blocking: a key that makes a signal (Ctrl-Z)
    // takes the keys typed before it away, so one that was ready may be gone by the read.  A
    // descriptor of our own leaves standard input's flags to whoever shares it.
    int tuslar;
    int hata;                 // why the terminal could not be read; 0 at Ctrl-D
    std::size_t buyudugu_boy; // the line's length when its buffer last grew
    // Bytes read from the terminal and not yet decoded into keys; of them, aynen are the rest of an
    // escape sequence the editor binds, handed on as they are.  sure_doldu: the rest of a sequence
    // begun did not come in time, so its ESC is a key of its own.
    unsigned char okunan[256];
    std::size_t bas, son, aynen;
    bool sure_doldu;
    std::mbstate_t cozum;
    char bilinen[BILINEN_EN_COK][DIZI_EN_UZUN];
    std::size_t bilinen_sayisi;
    // The question above the line, drawn again (soruyla) once the screen is cleared or the
    // program continued: the dialogue wrote it once, and the editor has no other way to redraw it.
    wchar_t soru[512], istem[2048];
    bool soruyla;
    // Whether the editor's modes for this line are known.  They are read once, at its first key:
    // read at every key, a stop between two keys would have them read as the shell put the
    // terminal back while stopped.
    bool kipler_alindi;
    // The line the editor gave, and the bytes of the character that did not fit last time.
    const wchar_t *satir;
    int uzunluk, verilen;
    char parca[MB_LEN_MAX];
    std::size_t parca_bas, parca_son;
};

namespace {

// Signal handlers get no context: what they need of the terminal is kept here.  The modes are
// written only while the signals that read them are blocked, or before their handlers are set.
struct {
    termios ilk; // as found: what every way out gives back
    termios ham; // as the editor set it for the line being typed
    volatile std::sig_atomic_t duzenleniyor, yeniden_ciz, boyut_degisti;
} terminal;

void yakala(int sinyal, void (*isleyici)(int))
{
    struct sigaction e = {};
    e.sa_handler = isleyici;
    sigemptyset(&e.sa_mask);
    e.sa_flags = SA_RESTART;
    sigaction(sinyal, &e, nullptr);
}

sigset_t yalniz(int sinyal)
{
    sigset_t s;
    sigemptyset(&s);
    sigaddset(&s, sinyal);
    return s;
}

// Ends this program alone, as the signal would have, with the terminal given back.
void sonlan(int sinyal)
{
    if (terminal.duzenleniyor != 0)
        tcsetattr(STDIN_FILENO, TCSANOW, &terminal.ilk);
    std::signal(sinyal, SIG_DFL);
    const sigset_t s = yalniz(sinyal);
    sigprocmask(SIG_UNBLOCK, &s, nullptr);
    kill(getpid(), sinyal);
}

// Whether this program's group has the terminal.  The terminal's modes are the foreground's
// to change: a job in the background that ignores SIGTTOU would otherwise change them under the
// shell.
// A terminal that is not the controlling one (su -c, setsid) has no foreground to wait for.
bool onde()
{
    const pid_t on = tcgetpgrp(STDIN_FILENO);
    return on < 0 || on == getpgrp();
}

// Stops with the terminal given back; where the program's group has no shell to return to, the
// stop does not happen and the line goes on.
void dur(int)
{
    const int e = errno;
    if (terminal.duzenleniyor != 0)
        tcsetattr(STDIN_FILENO, TCSANOW, &terminal.ilk);
    std::signal(SIGTSTP, SIG_DFL);
    const sigset_t s = yalniz(SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &s, nullptr);
    kill(getpid(), SIGTSTP); // stopped here until continued
    sigprocmask(SIG_BLOCK, &s, nullptr);
    yakala(SIGTSTP, dur);
    if (terminal.duzenleniyor != 0 && onde())
        tcsetattr(STDIN_FILENO, TCSANOW, &terminal.ham);
    terminal.yeniden_ciz = 1;
    errno = e;
}

// Continued, by our own stop or another's: the editor's modes back (in the foreground only), the
// line drawn anew.
void surdur(int)
{
    const int e = errno;
    if (terminal.duzenleniyor != 0 && onde())
        tcsetattr(STDIN_FILENO, TCSANOW, &terminal.ham);
    terminal.yeniden_ciz = 1;
    errno = e;
}

void boyut(int) { terminal.boyut_degisti = 1; }

// Every byte must come back from the editor as it went in: UTF-8, or an encoding of one byte per
// character in which each byte is a character.  The C locale's ASCII is neither.
bool aynen_gecer(locale_t yerel)
{
    const char *kume = nl_langinfo_l(CODESET, yerel);
    if (kume != nullptr && std::strcmp(kume, "UTF-8") == 0)
        return true;
    const locale_t eski = uselocale(yerel);
    bool hepsi = MB_CUR_MAX == 1;
    for (int b = 1; hepsi && b < 256; ++b) {
        const char c = static_cast<char>(b);
        char geri[MB_LEN_MAX];
        wchar_t w;
        std::mbstate_t s{};
        hepsi = std::mbrtowc(&w, &c, 1, &s) == 1 && std::wcrtomb(geri, w, &s) == 1 && geri[0] == c;
    }
    uselocale(eski);
    return hepsi;
}

// The columns libedit draws a character in: a control character as ^X, one it cannot print as
// \U+XXXX (\U+XXXXX beyond the first 65,536), any other as wide as it is.
int cizilen_genislik(wchar_t c)
{
    if (c < 0x100 && iswcntrl(static_cast<wint_t>(c)) != 0)
        return 2;
    if (iswprint(static_cast<wint_t>(c)) == 0)
        return c > 0xffff ? 8 : 7;
    const int w = wcwidth(c);
    return w > 0 ? w : 0;
}

// Before a resize: back to where the line begins, as the old width laid it out, with the screen
// below cleared, so that the line is then drawn whole in the new width.  The cursor's row is
// counted as libedit placed it: a Tab to the next multiple of 8, a wide character that does not
// fit moved to the next row.  (A terminal that flows its text anew when resized may leave part of
// the old drawing above.)
void satirin_basina(EditLine *el)
{
    int sutun = 0;
    if (el_get(el, EL_GETTC, "co", &sutun, nullptr) != 0 || sutun <= 0)
        return;
    const LineInfoW *satir = el_wline(el);
    int yer = 0, satirlar = 0;
    for (const wchar_t *c = satir->buffer; c < satir->cursor; ++c) {
        if (*c == L'\t') {
            yer = (yer / 8 + 1) * 8;
        } else {
            if (wcwidth(*c) > 1 && yer + wcwidth(*c) > sutun) {
                yer = 0;
                ++satirlar;
            }
            yer += cizilen_genislik(*c);
        }
        if (yer >= sutun) {
            yer -= sutun;
            ++satirlar;
        }
    }
    std::fputc('\r', stdout);
    for (; satirlar > 0; --satirlar)
        el_set(el, EL_ECHOTC, "-s", "up", nullptr);
    el_set(el, EL_ECHOTC, "-s", "cd", nullptr);
}

// Whether the line can take one more character: libedit drops it with a bell where its buffers
// cannot grow.  They double, and EL_RESIZE says when they did; near the length where they must
// grow next, memory for the line and libedit's three copies of it (kill, undo, redo), each twice
// as long, is asked for and given back.  The editor's own buffers are left alone.
bool yer_var(const Duzenleyici *d, const LineInfoW *satir)
{
    const auto boy = static_cast<std::size_t>(satir->lastchar - satir->buffer);
    if (boy + 64 < 2 * d->buyudugu_boy)
        return true;
    const std::size_t yeni_boy = 2 * (std::max(boy, d->buyudugu_boy) + 1024);
    void *volatile deneme = std::malloc(4 * yeni_boy * sizeof(wchar_t));
    const bool var = deneme != nullptr;
    std::free(deneme);
    return var;
}

// The length of the escape sequence at the start of the n bytes b: a CSI (ESC [, parameters,
// intermediates, a final byte) or an SS3 (ESC O and one byte).  1 where the ESC begins none (the
// ESC key, or a key pressed with Alt); 0 where the bytes end before the sequence does.
std::size_t dizi_boyu(const unsigned char *b, std::size_t n)
{
    if (n < 2)
        return 0;
    if (b[1] == 'O')
        return n < 3 ? 0 : b[2] >= 0x40 && b[2] <= 0x7e ? 3 : 1;
    if (b[1] != '[')
        return 1;
    std::size_t i = 2;
    while (i < n && i < DIZI_EN_UZUN && b[i] >= 0x30 && b[i] <= 0x3f)
        ++i;
    while (i < n && i < DIZI_EN_UZUN && b[i] >= 0x20 && b[i] <= 0x2f)
        ++i;
    if (i == n && n < DIZI_EN_UZUN)
        return 0;
    return i < n && b[i] >= 0x40 && b[i] <= 0x7e ? i + 1 : 1;
}

bool bilinen(const Duzenleyici *d, const unsigned char *b, std::size_t n)
{
    for (std::size_t i = 0; i < d->bilinen_sayisi; ++i)
        if (std::strlen(d->bilinen[i]) == n && std::memcmp(d->bilinen[i], b, n) == 0)
            return true;
    return false;
}

// The window is too large for libedit's display to be kept in memory.
bool pencere_asiri()
{
    winsize w{};
    return ioctl(STDIN_FILENO, TIOCGWINSZ, &w) == 0 && static_cast<long>(w.ws_row) * w.ws_col > HUCRE_EN_COK;
}

// Waits until this program has the terminal, reading first: a job in the background is stopped by
// its read as every terminal program is (and continued in the foreground, finds the keys typed
// meanwhile kept), or told at once that it cannot read, where SIGTTIN is ignored or its group is
// orphaned.  False, with errno set, when the terminal cannot be read.
bool one_gec(Duzenleyici *d)
{
    while (!onde()) {
        if (d->bas > 0) {
            std::memmove(d->okunan, d->okunan + d->bas, d->son - d->bas);
            d->son -= d->bas;
            d->bas = 0;
        }
        if (d->son == sizeof d->okunan)
            return true; // keys enough to go on with
        const ssize_t n = read(d->tuslar, d->okunan + d->son, sizeof d->okunan - d->son);
        if (n > 0) {
            d->son += static_cast<std::size_t>(n);
        } else if (n == 0) {
            errno = EIO;
            return false;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            fd_set hazir;
            FD_ZERO(&hazir);
            FD_SET(d->tuslar, &hazir);
            const timespec ara = {0, 50000000};
            pselect(d->tuslar + 1, &hazir, nullptr, nullptr, &ara, nullptr);
        } else if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

// From the next redraw on, the prompt is the question's line, filled with blanks to the window's
// edge (libedit draws no line feed in a prompt), then what the dialogue wrote after it, if anything.
void soruyla_ciz(Duzenleyici *d, EditLine *el)
{
    int sutun = 0;
    const wchar_t *acik = std::wcschr(d->soru, L'\n');
    if (acik == nullptr || acik == d->soru || el_get(el, EL_GETTC, "co", &sutun, nullptr) != 0 || sutun <= 0)
        return;
    std::size_t n = 0, genislik = 0;
    for (const wchar_t *c = d->soru; c < acik; ++c) {
        d->istem[n++] = *c;
        genislik += static_cast<std::size_t>(std::max(wcwidth(*c), 0));
    }
    const std::size_t bosluk = (static_cast<std::size_t>(sutun) - genislik % static_cast<std::size_t>(sutun)) %
                               static_cast<std::size_t>(sutun);
    if (n + bosluk + std::wcslen(acik) >= std::size(d->istem))
        return;
    n = std::fill_n(d->istem + n, bosluk, L' ') - d->istem;
    std::wcscpy(d->istem + n, acik + 1);
    d->soruyla = true;
}

// The editor's key reader.  It runs inside el_wgets, with the terminal's locale in force and the
// stop, continue and resize signals blocked except while it waits.
int tus_oku(EditLine *el, wchar_t *tus)
{
    Duzenleyici *d = nullptr;
    el_get(el, EL_CLIENTDATA, &d);
    if (!yer_var(d, el_wline(el))) {
        d->hata = errno = ENOMEM;
        return -1;
    }
    for (;;) {
        while (d->bas < d->son) {
            if (d->aynen == 0 && d->okunan[d->bas] == '\x1b' && std::mbsinit(&d->cozum) != 0) {
                std::size_t n = dizi_boyu(d->okunan + d->bas, d->son - d->bas);
                if (n == 0 && !d->sure_doldu)
                    break; // the rest of it is on its way
                d->sure_doldu = false;
                if (n == 0)
                    n = 1;
                if (n > 1 && !bilinen(d, d->okunan + d->bas, n)) {
                    d->bas += n; // a key that means nothing here, or a paste's bracket
                    continue;
                }
                d->aynen = n;
            }
            if (d->aynen > 0)
                --d->aynen;
            const bool basta = std::mbsinit(&d->cozum) != 0;
            const char c = static_cast<char>(d->okunan[d->bas++]);
            const std::size_t n = std::mbrtowc(tus, &c, 1, &d->cozum);
            if (n == static_cast<std::size_t>(-1)) {
                // not a character in the terminal's encoding: only the byte that began it is left
                // out, the one that broke it is a key of its own
                d->cozum = std::mbstate_t{};
                if (!basta)
                    --d->bas;
            } else if (n != static_cast<std::size_t>(-2)) {
                if (*tus == L'\f' && !d->soruyla)
                    soruyla_ciz(d, el); // the screen is about to be cleared
                return 1;
            }
        }
        if (terminal.boyut_degisti != 0) {
            terminal.boyut_degisti = 0;
            if (!pencere_asiri()) {
                satirin_basina(el);
                d->soruyla = false; // the question stays above, where it was drawn
                el_resize(el);
                el_set(el, EL_REFRESH);
            }
        }
        if (terminal.yeniden_ciz != 0 && onde()) { // in the background, not over the shell's line
            terminal.yeniden_ciz = 0;
            // the continue may have come while this job had no terminal to set the modes of
            tcsetattr(STDIN_FILENO, TCSANOW, &terminal.ham);
            soruyla_ciz(d, el);
            std::fputc('\r', stdout);
            el_set(el, EL_ECHOTC, "-s", "ce", nullptr);
            el_set(el, EL_REFRESH);
        }
        if (!d->kipler_alindi)
            d->kipler_alindi = tcgetattr(STDIN_FILENO, &terminal.ham) == 0;
        if (d->bas > 0) {
            std::memmove(d->okunan, d->okunan + d->bas, d->son - d->bas);
            d->son -= d->bas;
            d->bas = 0;
        }
        // Read first, wait only when nothing is there: a job in the background is then stopped by
        // its read, or told it cannot read, instead of waiting for keys that are not its own.
        const ssize_t n = read(d->tuslar, d->okunan + d->son, sizeof d->okunan - d->son);
        if (n > 0) {
            d->son += static_cast<std::size_t>(n);
            continue;
        }
        if (n == 0) {
            d->hata = EIO; // the terminal has gone: in these modes Ctrl-D is a byte, never an end
            return -1;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            d->hata = errno;
            return -1;
        }
        fd_set hazir;
        FD_ZERO(&hazir);
        FD_SET(d->tuslar, &hazir);
        // the rest of an escape sequence comes at once, or the ESC was a key of its own
        const timespec kisa = {0, 100000000};
        const int r = pselect(d->tuslar + 1, &hazir, nullptr, nullptr, d->bas < d->son ? &kisa : nullptr, &d->acik);
        if (r == 0) {
            d->sure_doldu = true;
        } else if (r < 0 && errno != EINTR) {
            d->hata = errno;
            return -1;
        }
    }
}

// The line's buffer has grown: libedit doubles it, so it will not grow again until about twice this.
void buyudu(EditLine *el, void *cerez)
{
    const LineInfoW *satir = el_wline(el);
    static_cast<Duzenleyici *>(cerez)->buyudugu_boy = static_cast<std::size_t>(satir->lastchar - satir->buffer);
}

// The dialogue has written the question already, above the line; only a redraw of the whole
// screen, or after a stop, draws it again.
const wchar_t *istem(EditLine *el)
{
    Duzenleyici *d = nullptr;
    el_get(el, EL_CLIENTDATA, &d);
    return d->soruyla ? d->istem : L"";
}

// The question, from the dialogue's bytes, decoded in the terminal's encoding as its echo is.
void soruyu_al(Duzenleyici *d, const char *soru, std::size_t boyu)
{
    std::size_t n = 0;
    std::mbstate_t s{};
    for (std::size_t i = 0; i < boyu && n + 1 < std::size(d->soru);) {
        wchar_t w;
        const std::size_t k = std::mbrtowc(&w, soru + i, boyu - i, &s);
        if (k == 0 || k > boyu - i) {
            s = std::mbstate_t{};
            ++i;
            continue;
        }
        i += k;
        if (w == L'\n' || std::iswprint(static_cast<wint_t>(w)) != 0)
            d->soru[n++] = w;
    }
    d->soru[n] = L'\0';
    d->soruyla = false;
}

// Ctrl-D: the end of input on an empty line, leaving the cursor where the next line begins (libedit's
// own writes a visible ^D there); elsewhere it deletes the character under the cursor.
unsigned char sil_ya_da_bitir(EditLine *el, int)
{
    const LineInfoW *satir = el_wline(el);
    if (satir->buffer == satir->lastchar)
        return CC_EOF;
    if (satir->cursor == satir->lastchar)
        return CC_ERROR;
    el_cursor(el, 1);
    el_deletestr(el, 1);
    return CC_REFRESH;
}

// One line from the editor, as wide characters with its line feed; null at the end of input or on
// a failure, which d->hata tells apart.
const wchar_t *satir_al(Duzenleyici *d, int *uzunluk, const char *soru, std::size_t soru_boyu)
{
    d->hata = 0;
    if (!one_gec(d)) {
        d->hata = errno;
        return nullptr;
    }
    sigset_t bekleyenler;
    sigemptyset(&bekleyenler);
    for (const int s : {SIGTSTP, SIGCONT, SIGWINCH})
        sigaddset(&bekleyenler, s);
    sigprocmask(SIG_BLOCK, &bekleyenler, &d->acik);
    terminal.yeniden_ciz = 0; // continued before the line began: the question just written is the newest
    d->kipler_alindi = false;
    const locale_t eski = uselocale(d->terminal_yereli);
    soruyu_al(d, soru, soru_boyu);
    terminal.duzenleniyor = 1;
    const wchar_t *satir = el_wgets(d->el, uzunluk);
    terminal.duzenleniyor = 0;
    uselocale(eski);
    sigprocmask(SIG_SETMASK, &d->acik, nullptr);
    if (satir != nullptr && *uzunluk > 1) {
        HistEventW olay;
        history_w(d->gecmis, &olay, H_ENTER, satir);
    }
    return satir;
}

// The user's editrc, as libedit reads it ($EDITRC, or ~/.editrc), when it is a regular file: a
// FIFO nobody writes would stop the start, and the terminal itself would eat the first keys.
void ayar_dosyasi(EditLine *el)
{
    const char *yol = std::getenv("EDITRC");
    char ev[4096];
    if (yol == nullptr) {
        const char *dizin = std::getenv("HOME");
        if (dizin == nullptr)
            return;
        const int n = std::snprintf(ev, sizeof ev, "%s/.editrc", dizin);
        if (n < 0 || static_cast<std::size_t>(n) >= sizeof ev)
            return;
        yol = ev;
    }
    struct stat dosya {};
    if (stat(yol, &dosya) == 0 && S_ISREG(dosya.st_mode))
        el_source(el, yol);
}

// The escape sequences the editor binds: the cursor keys, Home, End and Delete, as xterm-like
// terminals send them and as the terminal's description gives them.
void bilinenleri_al(Duzenleyici *d)
{
    auto ekle = [d](const char *dizi) {
        const std::size_t n = dizi != nullptr ? std::strlen(dizi) : 0;
        if (n > 1 && dizi[0] == '\x1b' && n < DIZI_EN_UZUN && d->bilinen_sayisi < BILINEN_EN_COK)
            std::memcpy(d->bilinen[d->bilinen_sayisi++], dizi, n + 1);
    };
    for (const char *dizi : {"\x1b[A", "\x1b[B", "\x1b[C", "\x1b[D", "\x1bOA", "\x1bOB", "\x1bOC", "\x1bOD", "\x1b[H",
                             "\x1b[F", "\x1bOH", "\x1bOF", "\x1b[1~", "\x1b[7~", "\x1b[4~", "\x1b[8~", "\x1b[3~"})
        ekle(dizi);
    for (const char *ad : {"kl", "kr", "ku", "kd", "kh", "@7", "kD"}) {
        char *dizi = nullptr;
        if (el_get(d->el, EL_GETTC, ad, &dizi, nullptr) == 0)
            ekle(dizi);
    }
}

// A window too large for the editor: the line is read by the terminal itself, as without it.
ssize_t kendi_satiri(const Duzenleyici *d, char *tampon, std::size_t boyut)
{
    for (;;) {
        const ssize_t n = read(d->tuslar, tampon, boyut);
        termios t;
        if (n == 0 && tcgetattr(STDIN_FILENO, &t) != 0 && errno == EIO)
            return -1; // a hang-up, not Ctrl-D
        if (n >= 0)
            return n;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            fd_set hazir;
            FD_ZERO(&hazir);
            FD_SET(d->tuslar, &hazir);
            pselect(d->tuslar + 1, &hazir, nullptr, nullptr, nullptr, nullptr);
        } else if (errno != EINTR) {
            return -1;
        }
    }
}

// Takes the signal where it is at its default: one ignored by whoever started us, or handled by
// what came before us (a sanitizer), stays so.
void sinyali_al(Duzenleyici *d, int s, void (*isleyici)(int))
{
    d->kuruldu[s] = sigaction(s, nullptr, &d->eski[s]) == 0 && d->eski[s].sa_handler == SIG_DFL;
    if (d->kuruldu[s])
        yakala(s, isleyici);
}

} // namespace

Duzenleyici *duzenleyici_ac()
{
    if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0 || tcgetattr(STDIN_FILENO, &terminal.ilk) != 0 ||
        pencere_asiri())
        return nullptr;
    const locale_t yerel = newlocale(LC_CTYPE_MASK, "", locale_t{});
    if (yerel == locale_t{})
        return nullptr;
    if (!aynen_gecer(yerel)) {
        freelocale(yerel);
        return nullptr;
    }
    // One editor for the process, as there is one terminal, kept off the heap.
    static Duzenleyici d;
    d = Duzenleyici{};
    d.terminal_yereli = yerel;
    const char *ad = ttyname(STDIN_FILENO);
    d.tuslar = ad != nullptr ? open(ad, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC) : -1;
    if (d.tuslar < 0)
        d.tuslar = STDIN_FILENO; // a terminal we may use but not open: read as it is
    // libedit sets the terminal's modes as it starts: only in the foreground, and as they are then
    if (!one_gec(&d) || tcgetattr(STDIN_FILENO, &terminal.ilk) != 0) {
        duzenleyici_kapat(&d);
        return nullptr;
    }
    d.uyarilar = open_memstream(&d.uyari, &d.uyari_boyu);
    const locale_t eski = uselocale(yerel);
    d.el = d.uyarilar != nullptr
               ? el_init_fd("hesap", stdin, stdout, d.uyarilar, STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO)
               : nullptr;
    d.gecmis = history_winit();
    // A terminal libedit does not know would get its notice and a dumb display, and one that
    // cannot move the cursor up gets a line printed again for every change: a plain terminal
    // reads both better.
    char *yukari = nullptr;
    if (d.el == nullptr || d.gecmis == nullptr || std::fflush(d.uyarilar) != 0 || d.uyari_boyu != 0 ||
        el_get(d.el, EL_GETTC, "up", &yukari, nullptr) != 0 || yukari == nullptr || *yukari == '\0') {
        uselocale(eski);
        duzenleyici_kapat(&d);
        return nullptr;
    }
    HistEventW olay;
    history_w(d.gecmis, &olay, H_SETSIZE, 1000);
    el_wset(d.el, EL_HIST, history_w, d.gecmis);
    el_wset(d.el, EL_PROMPT, istem);
    el_set(d.el, EL_EDITOR, "emacs");
    el_set(d.el, EL_SIGNAL, 0);
    el_set(d.el, EL_CLIENTDATA, &d);
    el_set(d.el, EL_GETCFN, tus_oku);
    el_set(d.el, EL_RESIZE, buyudu, &d);
    el_set(d.el, EL_BIND, "^I", "ed-insert", nullptr); // there are no names to complete: Tab is a blank
    // (the wide call keeps our names as they are; the narrow one copies them and never frees them)
    el_wset(d.el, EL_ADDFN, L"hesap-sil-ya-da-bitir", L"Delete the character under the cursor, or end the input",
            sil_ya_da_bitir);
    el_set(d.el, EL_BIND, "^D", "hesap-sil-ya-da-bitir", nullptr);
    // Home and End as tmux, screen, PuTTY and rxvt send them, whatever TERM says
    // (before the editrc, whose bind -v makes its own vi keymaps).
    for (const char *bas : {"\x1b[1~", "\x1b[7~"})
        el_set(d.el, EL_BIND, bas, "ed-move-to-beg", nullptr);
    for (const char *son : {"\x1b[4~", "\x1b[8~"})
        el_set(d.el, EL_BIND, son, "ed-move-to-end", nullptr);
    ayar_dosyasi(d.el);
    // The C1 characters (U+0080 to U+009F, the bytes 0x80 to 0x9F of a one-byte encoding) are
    // libedit's meta keys, which would drop them: they are typed bytes, and go into the line.
    for (wchar_t c = 0x80; c < 0xa0; ++c) {
        const wchar_t tus[] = {c, L'\0'};
        el_wset(d.el, EL_BIND, tus, L"ed-insert", nullptr);
    }
    bilinenleri_al(&d);
    uselocale(eski);

    for (const int s : sinyaller)
        sinyali_al(&d, s, s == SIGTSTP ? dur : s == SIGCONT ? surdur : s == SIGWINCH ? boyut : sonlan);
#if defined(SIGRTMIN)
    for (int s = SIGRTMIN; s <= SIGRTMAX && s < NSIG; ++s) // the real-time signals end the program too
        sinyali_al(&d, s, sonlan);
#endif
    return &d;
}

ssize_t duzenleyici_oku(Duzenleyici *d, char *tampon, std::size_t boyut, const char *soru, std::size_t soru_boyu)
{
    if (d->satir == nullptr && d->parca_bas == d->parca_son) {
        if (d->bas == d->son && pencere_asiri())
            return kendi_satiri(d, tampon, boyut);
        d->satir = satir_al(d, &d->uzunluk, soru, soru_boyu);
        d->verilen = 0;
        if (d->satir == nullptr) {
            if (d->hata == 0)
                return 0;
            errno = d->hata;
            return -1;
        }
    }
    // The line's characters in the terminal's encoding, each whole or kept for the next call.
    const locale_t eski = uselocale(d->terminal_yereli);
    std::size_t n = 0;
    while (n < boyut) {
        if (d->parca_bas < d->parca_son) {
            tampon[n++] = d->parca[d->parca_bas++];
            continue;
        }
        if (d->satir == nullptr)
            break;
        std::mbstate_t s{};
        const std::size_t k = std::wcrtomb(d->parca, d->satir[d->verilen++], &s);
        d->parca_bas = 0;
        d->parca_son = k == static_cast<std::size_t>(-1) ? 0 : k;
        if (d->verilen == d->uzunluk)
            d->satir = nullptr;
    }
    uselocale(eski);
    return static_cast<ssize_t>(n);
}

void duzenleyici_kapat(Duzenleyici *d)
{
    if (d->el != nullptr) {
        for (int s = 1; s < NSIG; ++s)
            if (d->kuruldu[s])
                sigaction(s, &d->eski[s], nullptr);
        el_end(d->el);
    }
    if (d->gecmis != nullptr)
        history_wend(d->gecmis);
    if (d->uyarilar != nullptr)
        std::fclose(d->uyarilar);
    std::free(d->uyari);
    if (d->tuslar > STDIN_FILENO)
        close(d->tuslar);
    if (d->terminal_yereli != locale_t{})
        freelocale(d->terminal_yereli);
    *d = Duzenleyici{};
}
