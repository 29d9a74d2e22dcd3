// SPDX-License-Identifier: MIT
// The line editor, on libedit's own interface.  A person at a terminal edits a line; the dialogue
// then reads its bytes exactly as a plain terminal would have passed them on.  Three things are
// done here rather than left to libedit:
//  - Keys are read by our own function, so that a read that is interrupted or finds nothing yet
//    is tried again, an end or an error of the terminal is told apart from Ctrl-D, and a line that
//    can no longer grow is a failure rather than a dropped character and a bell.
//  - Keys are decoded, and the line encoded again, in the terminal's encoding (the environment's
//    LC_CTYPE), not in the locale the dialogue switched to for its numbers.  Where that encoding
//    cannot be known, or a byte would not come back unchanged, there is no editor.
//  - Signals: libedit's handlers use stdio and send the signal on to the whole process group.
//    Ours only give the terminal back and end or stop this program; what needs the editor (a
//    redraw after a stop or a resize) is done by the key reader, outside any handler.

#include "duzenleyici.h"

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
#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

// The signals the editor handles itself: those that end the program, the stop, the continue and
// the resize.
constexpr int sinyaller[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGCONT, SIGWINCH};

struct Duzenleyici {
    EditLine *el;
    HistoryW *gecmis;
    locale_t terminal_yereli; // the terminal's encoding
    std::FILE *uyarilar;      // what libedit would print about itself, kept off the screen
    char *uyari;
    std::size_t uyari_boyu;
    sigset_t acik;                               // the signal mask outside the editor, for the wait inside it
    struct sigaction eski[std::size(sinyaller)]; // the handlers as found
    // The terminal opened again for the keys, non-blocking: a key that makes a signal (Ctrl-Z)
    // takes the keys typed before it away, so one that was ready may be gone by the read.  A
    // descriptor of our own leaves standard input's flags to whoever shares it.
    int tuslar;
    int hata;                 // why the terminal could not be read; 0 when it ended
    std::size_t buyudugu_boy; // the line's length when its buffer last grew
    // Bytes read from the terminal and not yet decoded into keys.
    unsigned char okunan[256];
    std::size_t bas, son;
    std::mbstate_t cozum;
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
    if (terminal.duzenleniyor != 0)
        tcsetattr(STDIN_FILENO, TCSANOW, &terminal.ham);
    terminal.yeniden_ciz = 1;
    errno = e;
}

// Continued, by our own stop or another's: the editor's modes back, the line drawn anew.
void surdur(int)
{
    const int e = errno;
    if (terminal.duzenleniyor != 0)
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

// The editor's key reader.  It runs inside el_wgets, with the terminal's locale in force and the
// stop, continue and resize signals blocked except while it waits.
int tus_oku(EditLine *el, wchar_t *tus)
{
    Duzenleyici *d = nullptr;
    el_get(el, EL_CLIENTDATA, &d);
    // Room for one more character: libedit drops it with a bell where the line cannot grow.  The
    // test costs a copy of the line, so it is made only near the length where the line grew last
    // doubled, where it must grow next.
    const LineInfoW *satir = el_wline(el);
    if (static_cast<std::size_t>(satir->lastchar - satir->buffer) + 64 >= 2 * d->buyudugu_boy) {
        if (el_winsertstr(el, L" ") != 0) {
            d->hata = errno = ENOMEM;
            return -1;
        }
        el_deletestr(el, 1);
    }
    for (;;) {
        while (d->bas < d->son) {
            const char c = static_cast<char>(d->okunan[d->bas++]);
            const std::size_t n = std::mbrtowc(tus, &c, 1, &d->cozum);
            if (n == static_cast<std::size_t>(-1))
                d->cozum = std::mbstate_t{}; // not a character in the terminal's encoding
            else if (n != static_cast<std::size_t>(-2))
                return 1;
        }
        if (terminal.boyut_degisti != 0) {
            terminal.boyut_degisti = 0;
            satirin_basina(el);
            el_resize(el);
            el_set(el, EL_REFRESH);
        }
        if (terminal.yeniden_ciz != 0) {
            terminal.yeniden_ciz = 0;
            el_set(el, EL_REFRESH);
        }
        tcgetattr(STDIN_FILENO, &terminal.ham);
        fd_set hazir;
        FD_ZERO(&hazir);
        FD_SET(d->tuslar, &hazir);
        if (pselect(d->tuslar + 1, &hazir, nullptr, nullptr, nullptr, &d->acik) < 0) {
            if (errno == EINTR)
                continue; // a signal: what it asks of the editor is done above
            d->hata = errno;
            return -1;
        }
        const ssize_t n = read(d->tuslar, d->okunan, sizeof d->okunan);
        if (n > 0) {
            d->bas = 0;
            d->son = static_cast<std::size_t>(n);
        } else if (n == 0) {
            return 0; // the terminal has ended
        } else if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) {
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

const wchar_t *istem(EditLine *) { return L""; } // the dialogue has written the question already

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
const wchar_t *satir_al(Duzenleyici *d, int *uzunluk)
{
    sigset_t bekleyenler;
    sigemptyset(&bekleyenler);
    for (const int s : {SIGTSTP, SIGCONT, SIGWINCH})
        sigaddset(&bekleyenler, s);
    sigprocmask(SIG_BLOCK, &bekleyenler, &d->acik);
    const locale_t eski = uselocale(d->terminal_yereli);
    d->hata = 0;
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

} // namespace

Duzenleyici *duzenleyici_ac()
{
    if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0 || tcgetattr(STDIN_FILENO, &terminal.ilk) != 0)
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
    d.uyarilar = open_memstream(&d.uyari, &d.uyari_boyu);
    const locale_t eski = uselocale(yerel);
    d.el = d.uyarilar != nullptr
               ? el_init_fd("hesap", stdin, stdout, d.uyarilar, STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO)
               : nullptr;
    d.gecmis = history_winit();
    // A terminal libedit does not know would get its notice and a dumb display: a plain terminal
    // reads it better.
    if (d.el == nullptr || d.gecmis == nullptr || std::fflush(d.uyarilar) != 0 || d.uyari_boyu != 0) {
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
    el_source(d.el, nullptr); // the user's ~/.editrc, as every libedit program
    uselocale(eski);

    for (std::size_t i = 0; i < std::size(sinyaller); ++i) {
        sigaction(sinyaller[i], nullptr, &d.eski[i]);
        if (d.eski[i].sa_handler == SIG_IGN)
            continue; // ignored by whoever started us: it stays so
        const int s = sinyaller[i];
        yakala(s, s == SIGTSTP ? dur : s == SIGCONT ? surdur : s == SIGWINCH ? boyut : sonlan);
    }
    return &d;
}

ssize_t duzenleyici_oku(Duzenleyici *d, char *tampon, std::size_t boyut)
{
    if (d->satir == nullptr && d->parca_bas == d->parca_son) {
        d->satir = satir_al(d, &d->uzunluk);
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
        for (std::size_t i = 0; i < std::size(sinyaller); ++i)
            sigaction(sinyaller[i], &d->eski[i], nullptr);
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
