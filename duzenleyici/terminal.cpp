// SPDX-License-Identifier: MIT
// The terminal under the line editor: its modes, the foreground and the signals (see terminal.h).
// libedit's own handlers use stdio and send the signal on to the whole process group; these only
// give the terminal back and end or stop this program.  What needs the editor (a redraw after a
// stop or a resize) is done by the key reader, outside any handler: the handlers leave a note.

#include "duzenleyici/terminal.h"

#include <algorithm>
#include <cerrno>
#include <initializer_list>
#include <iterator>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

namespace {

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

// A terminal this large (rows times columns) would cost libedit, which keeps two characters of
// four bytes for every cell, far more memory than the program itself; a few megabytes is the bound.
constexpr long HUCRE_EN_COK = 1L << 19;

// Signal handlers get no context: what they need of the terminal is kept here, the one state of
// the process that is not its caller's.  The modes are written only while the signals that read
// them are blocked, or before their handlers are set.
struct {
    termios ilk; // as found: what every way out gives back
    termios ham; // as the editor set it for its lines, kept from the first line to the last
    // duzenleniyor: the editor has the terminal, from its first line on (between lines too), and
    // gives back the modes found on every way out; ham_var: the editor's modes are known, to be
    // set again after a continue; durdu: this program stopped itself at a Ctrl-Z.
    volatile std::sig_atomic_t duzenleniyor, ham_var, durdu, yeniden_ciz, boyut_degisti;
} terminal;

// Whether someone else changed the terminal's modes (a shell puts its own back at every stop).
bool kipler_ayni(const termios &a, const termios &b)
{
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc));
}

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
    terminal.durdu = 1;
    kill(getpid(), SIGTSTP); // stopped here until continued
    sigprocmask(SIG_BLOCK, &s, nullptr);
    yakala(SIGTSTP, dur);
    if (terminal.ham_var != 0 && terminal_onde())
        tcsetattr(STDIN_FILENO, TCSANOW, &terminal.ham);
    terminal.yeniden_ciz = 1;
    terminal.durdu = 0;
    errno = e;
}

// Continued: the editor's modes back (in the foreground only), and the line drawn anew if it was
// stopped, by our own Ctrl-Z or by another's stop after which the modes are no longer the editor's.
// A continue that finds the program running (kill -CONT) changes nothing on the screen.
void surdur(int)
{
    const int e = errno;
    termios simdi;
    if (terminal.ham_var != 0 && terminal_onde() &&
        (tcgetattr(STDIN_FILENO, &simdi) != 0 || !kipler_ayni(simdi, terminal.ham))) {
        tcsetattr(STDIN_FILENO, TCSANOW, &terminal.ham);
        terminal.yeniden_ciz = 1;
    }
    if (terminal.durdu != 0)
        terminal.yeniden_ciz = 1;
    errno = e;
}

void boyut(int) { terminal.boyut_degisti = 1; }

// Takes the signal where it is at its default: one ignored by whoever started us, or handled by
// what came before us (a sanitizer), stays so.
void sinyali_al(Sinyaller *s, int sinyal, void (*isleyici)(int))
{
    s->kuruldu[sinyal] = sigaction(sinyal, nullptr, &s->eski[sinyal]) == 0 && s->eski[sinyal].sa_handler == SIG_DFL;
    if (s->kuruldu[sinyal])
        yakala(sinyal, isleyici);
}

// Until the descriptor can be read; a timeout of its own (may be null: no timeout).
int okunana_dek(int tuslar, const timespec *ara)
{
    fd_set hazir;
    FD_ZERO(&hazir);
    FD_SET(tuslar, &hazir);
    return pselect(tuslar + 1, &hazir, nullptr, nullptr, ara, nullptr);
}

} // namespace

bool terminal_ilk_kipler() { return tcgetattr(STDIN_FILENO, &terminal.ilk) == 0; }

// The terminal's modes are the foreground's to change: a job in the background that ignores
// SIGTTOU would otherwise change them under the shell.  A terminal that is not the controlling
// one (su -c, setsid) has no foreground to wait for.
bool terminal_onde()
{
    const pid_t on = tcgetpgrp(STDIN_FILENO);
    return on < 0 || on == getpgrp();
}

bool pencere_asiri()
{
    winsize w{};
    return ioctl(STDIN_FILENO, TIOCGWINSZ, &w) == 0 && static_cast<long>(w.ws_row) * w.ws_col > HUCRE_EN_COK;
}

void sinyalleri_al(Sinyaller *s)
{
    for (const int sinyal : sinyaller)
        sinyali_al(s, sinyal,
                   sinyal == SIGTSTP    ? dur
                   : sinyal == SIGCONT  ? surdur
                   : sinyal == SIGWINCH ? boyut
                                        : sonlan);
#if defined(SIGRTMIN)
    for (int sinyal = SIGRTMIN; sinyal <= SIGRTMAX && sinyal < NSIG; ++sinyal) // these end the program too
        sinyali_al(s, sinyal, sonlan);
#endif
}

void sinyalleri_birak(const Sinyaller *s)
{
    for (int sinyal = 1; sinyal < NSIG; ++sinyal)
        if (s->kuruldu[sinyal])
            sigaction(sinyal, &s->eski[sinyal], nullptr);
}

void satir_basladi(sigset_t *acik)
{
    sigset_t bekleyenler;
    sigemptyset(&bekleyenler);
    for (const int s : {SIGTSTP, SIGCONT, SIGWINCH})
        sigaddset(&bekleyenler, s);
    sigprocmask(SIG_BLOCK, &bekleyenler, acik);
    terminal.yeniden_ciz = 0; // continued before the line began: the question just written is the newest
    terminal.duzenleniyor = 1;
}

void satir_bitti(const sigset_t *acik) { sigprocmask(SIG_SETMASK, acik, nullptr); }

bool kipleri_al()
{
    const sigset_t s = yalniz(SIGCONT);
    sigset_t eski;
    sigprocmask(SIG_BLOCK, &s, &eski);
    const bool alindi = tcgetattr(STDIN_FILENO, &terminal.ham) == 0;
    terminal.ham_var = alindi ? 1 : terminal.ham_var;
    sigprocmask(SIG_SETMASK, &eski, nullptr);
    return alindi;
}

void kipleri_kur()
{
    if (terminal.ham_var != 0 && terminal_onde())
        tcsetattr(STDIN_FILENO, TCSANOW, &terminal.ham);
}

void kipleri_arada_tut(EditLine *el)
{
    // libedit's modes outside a line, set as each line ends: canonical, echoing, and the kernel's
    // own editing keys, which would take what is typed before the next line begins
    el_set(el, EL_SETTY, "-x", "-icanon", "-echo", "-echoe", "-echok", "-echonl", "-echoctl", "-echoprt", "-echoke",
           "-iexten", nullptr);
    terminal.duzenleniyor = 1; // libedit may set them at once
}

void kipleri_birak()
{
    if (terminal.duzenleniyor != 0 && terminal_onde())
        tcsetattr(STDIN_FILENO, TCSANOW, &terminal.ilk);
    terminal.duzenleniyor = terminal.ham_var = 0;
}

bool terminal_gitti()
{
    termios t;
    return tcgetattr(STDIN_FILENO, &t) != 0 && errno == EIO;
}

bool boyut_degisti()
{
    if (terminal.boyut_degisti == 0)
        return false;
    terminal.boyut_degisti = 0;
    return true;
}

bool yeniden_cizilecek()
{
    if (terminal.yeniden_ciz == 0 || !terminal_onde())
        return false;
    terminal.yeniden_ciz = 0;
    return true;
}

// Reading first: a job in the background is stopped by its read as every terminal program is
// (and continued in the foreground, finds the keys typed meanwhile kept), or told at once that it
// cannot read, where SIGTTIN is ignored or its group is orphaned.
bool one_gec(int tuslar, unsigned char *tampon, std::size_t *son, std::size_t boyut)
{
    while (!terminal_onde()) {
        if (*son == boyut)
            return true; // keys enough to go on with
        const ssize_t n = read(tuslar, tampon + *son, boyut - *son);
        if (n > 0) {
            *son += static_cast<std::size_t>(n);
        } else if (n == 0) {
            errno = EIO;
            return false;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            const timespec ara = {0, 50000000};
            okunana_dek(tuslar, &ara);
        } else if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

namespace {

ssize_t terminalin_satiri(int tuslar, char *tampon, std::size_t boyut)
{
    for (;;) {
        const ssize_t n = read(tuslar, tampon, boyut);
        termios t;
        if (n == 0 && tcgetattr(STDIN_FILENO, &t) != 0 && errno == EIO)
            return -1; // a hang-up, not Ctrl-D
        if (n >= 0)
            return n;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            okunana_dek(tuslar, nullptr);
        else if (errno != EINTR)
            return -1;
    }
}

} // namespace

// The terminal's own modes for the line, the editor's back after it; a stop meanwhile leaves the
// modes to the shell, as the line is the terminal's.
ssize_t kendi_satiri(int tuslar, char *tampon, std::size_t boyut)
{
    const std::sig_atomic_t duzenleniyordu = terminal.duzenleniyor, ham_vardi = terminal.ham_var;
    kipleri_birak();
    const ssize_t n = terminalin_satiri(tuslar, tampon, boyut);
    const int e = errno;
    terminal.duzenleniyor = duzenleniyordu;
    terminal.ham_var = ham_vardi;
    kipleri_kur();
    errno = e;
    return n;
}
