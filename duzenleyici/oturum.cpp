// SPDX-License-Identifier: MIT
// The line editor's session, on libedit's own interface: the editor opened, one line read, closed.
// A person at a terminal edits a line; the dialogue then reads its bytes exactly as a plain
// terminal would have passed them on.  The keys are read here rather than by libedit, so that a
// read that is interrupted or finds nothing yet is tried again, the terminal going away is told
// apart from Ctrl-D, and a line that can no longer grow is a failure rather than a dropped
// character and a bell; what the bytes mean is the key room's (tuslar), what each key does the
// bindings' (baglar), the signals and modes the terminal room's, the drawing the screen room's.
// Keys are decoded, and the line encoded again, in the terminal's encoding (the environment's
// LC_CTYPE), not in the locale the dialogue switched to for its numbers; where that encoding
// cannot be known, or a byte would not come back unchanged, there is no editor.

#include "duzenleyici.h"
#include "duzenleyici/baglar.h"
#include "duzenleyici/ekran.h"
#include "duzenleyici/terminal.h"
#include "duzenleyici/tuslar.h"

#include <algorithm>
#include <cerrno>
#include <climits>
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
#include <unistd.h>

struct Duzenleyici {
    EditLine *el;
    HistoryW *gecmis;
    locale_t terminal_yereli; // the terminal's encoding
    std::FILE *uyarilar;      // what libedit would print about itself, kept off the screen
    char *uyari;
    std::size_t uyari_boyu;
    sigset_t acik; // the signal mask outside the editor, for the wait inside it
    Sinyaller sinyaller;
    // The terminal opened again for the keys, non-blocking: a key that makes a signal (Ctrl-Z)
    // takes the keys typed before it away, so one that was ready may be gone by the read.  A
    // descriptor of our own leaves standard input's flags to whoever shares it.
    int tuslar;
    int hata;                 // why the terminal could not be read; 0 at Ctrl-D
    std::size_t buyudugu_boy; // the line's length when its buffer last grew
    // Bytes read from the terminal and not yet decoded into keys.
    unsigned char okunan[256];
    std::size_t bas, son;
    TusDurumu cozucu;
    KendiTuslari kendi_tuslari; // the editing keys as the terminal's description gives them
    Bekleyen bekleyen;          // the action the key last given stands for
    Soru soru;
    Cizim cizim;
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

// The bytes not yet decoded, moved to the buffer's start.
void bastan(Duzenleyici *d)
{
    if (d->bas == 0)
        return;
    std::memmove(d->okunan, d->okunan + d->bas, d->son - d->bas);
    d->son -= d->bas;
    d->bas = 0;
}

// Read first, wait only when nothing is there: a job in the background is then stopped by its
// read, or told it cannot read, instead of waiting for keys that are not its own.  False, with
// d->hata set, when the terminal failed or went away.
bool oku_ya_da_bekle(Duzenleyici *d)
{
    bastan(d);
    const ssize_t n = read(d->tuslar, d->okunan + d->son, sizeof d->okunan - d->son);
    if (n > 0) {
        d->son += static_cast<std::size_t>(n);
        return true;
    }
    if (n == 0) {
        d->hata = EIO; // the terminal has gone: in these modes Ctrl-D is a byte, never an end
        return false;
    }
    if (errno == EINTR)
        return true;
    if (errno != EAGAIN && errno != EWOULDBLOCK) {
        d->hata = errno;
        return false;
    }
    fd_set hazir;
    FD_ZERO(&hazir);
    FD_SET(d->tuslar, &hazir);
    // the byte after a lone ESC comes at once, or the ESC was a key of its own
    const timespec kisa = {0, 100000000};
    const int r = pselect(d->tuslar + 1, &hazir, nullptr, nullptr, esc_bekliyor(d->cozucu) ? &kisa : nullptr, &d->acik);
    if (r == 0) {
        d->cozucu.sure_doldu = true;
    } else if (r < 0 && errno != EINTR) {
        d->hata = errno;
        return false;
    }
    return true;
}

// A run of characters typed inside the line, put into it at once (see ekran.h).
bool ortaya_yaz_hepsini(Duzenleyici *d, EditLine *el, wchar_t ilk)
{
    wchar_t yazilan[64] = {ilk};
    std::size_t n = 1;
    while (n + 1 < std::size(yazilan)) {
        TusDurumu durum = d->cozucu;
        const Cozulen c = tus_coz(&durum, d->okunan + d->bas, d->son - d->bas);
        if (!c.tus_var || c.eylem != Eylem::KARAKTER || iswprint(static_cast<wint_t>(c.tus)) == 0 ||
            wcwidth(c.tus) <= 0)
            break;
        d->cozucu = durum;
        d->bas += c.alinan;
        yazilan[n++] = c.tus;
    }
    yazilan[n] = L'\0';
    if (!yer_var(d, el_wline(el)) || !ortaya_yaz(el, yazilan)) {
        d->hata = errno = ENOMEM;
        return false;
    }
    return true;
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
    temizlendiyse_ciz(&d->soru, el);
    tus_islendi(&d->cizim, el);
    for (;;) {
        const Cozulen c = tus_coz(&d->cozucu, d->okunan + d->bas, d->son - d->bas);
        d->bas += c.alinan;
        if (c.tus_var && c.eylem == Eylem::KARAKTER && ortaya_yazilir(el, c.tus)) {
            if (!ortaya_yaz_hepsini(d, el, c.tus))
                return -1;
            continue;
        }
        if (c.tus_var) {
            *tus = libedit_tusu(&d->bekleyen, c);
            if (*tus == L'\f')
                temizlenecek(&d->soru);
            if (*tus == L'\r' || *tus == L'\n')
                borcu_ciz(&d->cizim, el); // the line is seen as it is read
            return 1;
        }
        if (boyut_degisti() && !pencere_asiri())
            boyutla_ciz(el);
        if (yeniden_cizilecek()) {
            // the continue may have come while this job had no terminal to set the modes of
            kipleri_kur();
            yeniden_ciz(&d->soru, el);
        }
        if (!d->kipler_alindi)
            d->kipler_alindi = kipleri_al();
        borcu_ciz(&d->cizim, el);
        if (!oku_ya_da_bekle(d))
            return -1;
    }
}

// The line's buffer has grown: libedit doubles it, so it will not grow again until about twice this.
void buyudu(EditLine *el, void *cerez)
{
    const LineInfoW *satir = el_wline(el);
    static_cast<Duzenleyici *>(cerez)->buyudugu_boy = static_cast<std::size_t>(satir->lastchar - satir->buffer);
}

// The prompt libedit draws: nothing, as the question is above the line, written by the dialogue
// or by the screen room when it draws it again.
const wchar_t *istem(EditLine *) { return L""; }

// Waits for the foreground, the keys typed meanwhile kept.
bool onde_bekle(Duzenleyici *d)
{
    bastan(d);
    return one_gec(d->tuslar, d->okunan, &d->son, sizeof d->okunan);
}

// One line from the editor, as wide characters with its line feed; null at the end of input or on
// a failure, which d->hata tells apart.
const wchar_t *satir_al(Duzenleyici *d, int *uzunluk, const char *soru, std::size_t soru_boyu)
{
    d->hata = 0;
    if (!onde_bekle(d)) {
        d->hata = errno;
        return nullptr;
    }
    satir_basladi(&d->acik);
    d->kipler_alindi = false;
    d->cizim = Cizim{0, true, 0, false};
    const locale_t eski = uselocale(d->terminal_yereli);
    soruyu_al(&d->soru, soru, soru_boyu);
    const wchar_t *satir = el_wgets(d->el, uzunluk);
    uselocale(eski);
    kipleri_kur(); // what libedit set as the line ended differs in what is not typing
    satir_bitti(&d->acik);
    if (satir == nullptr && d->hata == 0 && terminal_gitti())
        d->hata = EIO;
    if (satir != nullptr && *uzunluk > 1) {
        HistEventW olay;
        history_w(d->gecmis, &olay, H_ENTER, satir);
    }
    return satir;
}

// libedit's settings for the dialogue's lines, the user's editrc among them.
void kur(Duzenleyici *d)
{
    HistEventW olay;
    history_w(d->gecmis, &olay, H_SETSIZE, 1000);
    el_wset(d->el, EL_HIST, history_w, d->gecmis);
    el_wset(d->el, EL_PROMPT, istem);
    el_set(d->el, EL_EDITOR, "emacs");
    el_set(d->el, EL_SIGNAL, 0);
    el_set(d->el, EL_CLIENTDATA, d);
    el_set(d->el, EL_GETCFN, tus_oku);
    el_set(d->el, EL_RESIZE, buyudu, d);
    ilk_baglar(d->el);
    ayar_dosyasi(d->el);
    son_baglar(d->el);
    kendi_tuslarini_al(d->el, &d->kendi_tuslari);
    d->cozucu.kendi = &d->kendi_tuslari;
}

} // namespace

Bekleyen *bekleyen(EditLine *el)
{
    Duzenleyici *d = nullptr;
    el_get(el, EL_CLIENTDATA, &d);
    return &d->bekleyen;
}

Duzenleyici *duzenleyici_ac()
{
    if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0 || !terminal_ilk_kipler() || pencere_asiri())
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
    if (!onde_bekle(&d) || !terminal_ilk_kipler()) {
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
    kur(&d);
    kipleri_arada_tut(d.el);
    uselocale(eski);
    sinyalleri_al(&d.sinyaller);
    return &d;
}

ssize_t duzenleyici_oku(Duzenleyici *d, char *tampon, std::size_t boyut, const char *soru, std::size_t soru_boyu)
{
    if (d->satir == nullptr && d->parca_bas == d->parca_son) {
        if (d->bas == d->son && pencere_asiri()) // a window too large for the editor
            return kendi_satiri(d->tuslar, tampon, boyut);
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
        kipleri_birak();
        sinyalleri_birak(&d->sinyaller);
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
