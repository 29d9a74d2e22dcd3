// SPDX-License-Identifier: MIT
// What the stream layer does for the dialogue: the question it keeps for the editor to draw again,
// the terminal given back at the end, hang-ups and ends of input where the terminal reads its own
// lines, output that fails while input is still to come, and a start without streams of the
// program's own.
#include "kisi.h"
#include "ortak.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

#define ARIZA_GEREK()                                                                                                  \
    if (arizali("").empty())                                                                                           \
    GTEST_SKIP() << "no fault library: Linux only, and nothing comes before AddressSanitizer or memcheck"

std::string kez(std::size_t n, const std::string &s)
{
    std::string v;
    for (std::size_t i = 0; i < n; ++i)
        v += s;
    return v;
}

// Sums typed on one line, after which the output, from once bytes not yet written before it to
// the end of son_ciktisi bytes written for son, leaves kalan bytes after the last whole buffer the
// C library's output stream writes out: "+ 1 2" and "+ 1 10", whose answers differ by a byte, in
// the mix that puts the cut there.  The buffer is taken to be BUFSIZ, glibc's for a stream of its
// caller's functions: with another size the cut falls elsewhere and a test guards less, but holds.
struct Kesik {
    std::string satir;
    std::size_t toplam, cikti; // the sums, and the bytes of output up to the end of son's
};

Kesik kesik_satir(std::size_t once, std::size_t kalan, const std::string &son = "", std::size_t son_ciktisi = 0)
{
    const std::size_t gecis = iki(cevap("3")).size() + ISTEM.size();
    for (std::size_t n = 1; n < 1000; ++n)
        for (std::size_t m = 0; m <= n; ++m) {
            const std::size_t cikti = once + n * gecis + m + son_ciktisi;
            if (cikti > BUFSIZ && cikti % BUFSIZ == kalan)
                return {kez(m, "+ 1 10 ") + kez(n - m, "+ 1 2 ") + son, n, cikti};
        }
    ADD_FAILURE() << "no line leaves " << kalan << " bytes";
    return {"", 0, 0};
}

#if defined(HESAP_EKRAN)
// The screen shows the question on its first row and the line on the second, the cursor after
// it, and nothing below: what Ctrl-L draws.
bool soru_ve_satir(const Ekran &e, const std::string &soru, const std::string &satir)
{
    bool bos = true;
    for (int i = 2; i < e.satir_sayisi(); ++i)
        bos = bos && e.satir(i).empty();
    return bos && e.satir(0) == soru && e.satir(1) == satir && e.imlec_satiri() == 1 &&
           e.imlec_sutunu() == static_cast<int>(satir.size());
}
#endif

const std::string SORU = "Yapmak istediğiniz İşlemi Girin.(Çıkış için:E,Yardım İçin:H)";

// Ctrl-L after a line of sums typed at once draws the last question whole: their answers go out in
// full buffers, and where one of them cuts the question (before its line feed, inside one of its
// characters, just after its first byte, or just before it) the stream layer puts it together
// again from both writes.  The line after it is drawn where it was.
TEST(Akis, CtrlLKesilenSoruyuButunCizer)
{
    DUZENLEYICI_GEREK();
    EKRAN_GEREK();
#if defined(HESAP_EKRAN)
    const std::size_t istem = ISTEM.size(), sayi2 = SAYI2.size(), iki_soru = SAYI1.size() + SAYI2.size();
    const struct {
        const char *ad;
        std::size_t kalan; // the bytes written after the last full buffer; 0: 100 sums, whatever it is
        bool sayida;       // the question is the second number's, after "+ 1"
    } durumlar[] = {
        {"100 sums, the question among the last buffer's lines", 0, false},
        {"the last buffer begins with the question's line feed", istem, false},
        {"the last buffer begins with the question", istem - 1, false},
        {"the question cut after its first byte", istem - 2, false},
        {"the question cut inside its g with a breve", istem - 1 - std::string("Yapmak isted").size() - 1, false},
        {"the question cut after Yapma, as 202 sums cut it", istem - 1 - std::string("Yapma").size(), false},
        {"the last buffer only the question's line feed", 1, false},
        {"the second number's question cut", sayi2 / 2, true},
    };
    for (const auto &d : durumlar) {
        const Kesik k = d.kalan == 0 ? Kesik{kez(100, "+ 1 2 "), 100, 0}
                                     : kesik_satir(0, d.kalan, d.sayida ? "+ 1" : "", d.sayida ? iki_soru : 0);
        const std::size_t toplam = k.toplam;
        const std::string soru = d.sayida ? SAYI2.substr(0, sayi2 - 2) : SORU, yazilan = d.sayida ? "5" : "+";
        Kisi kisi;
        kisi.istemi_bekle(1);
        kisi.yaz(k.satir + "\r");
        kisi.bekle(soru, toplam + 1);
        kisi.sessizligi_bekle();
        kisi.yaz(yazilan + "\x0c");
        EXPECT_TRUE(kisi.gorunene_dek([&](const Ekran &e) { return soru_ve_satir(e, soru, yazilan); }))
            << d.ad << ": " << toplam << " sums; the screen:\n"
            << kisi.gorunen().goruntu();
        if (d.sayida) {
            kisi.yaz("\r");
            kisi.bekle("Cevap: 6");
            kisi.istemi_bekle(toplam + 2);
        }
        kisi.yaz(d.sayida ? "\x04" : "\x7f\x04"); // the input ended on an empty line
        EXPECT_EQ(kisi.bitisini_bekle(), 0) << d.ad;
    }
#endif
}

// Empty lines typed at a question are the editor's echo, not the dialogue's text: Ctrl-L after
// them still draws the question, at the first key and at a number.
TEST(Akis, BosSatirlarSoruDegildir)
{
    DUZENLEYICI_GEREK();
    EKRAN_GEREK();
#if defined(HESAP_EKRAN)
    Kisi kisi;
    kisi.istemi_bekle(1);
    kisi.yaz("\r\r+\x0c");
    EXPECT_TRUE(kisi.gorunene_dek([](const Ekran &e) { return soru_ve_satir(e, SORU, "+"); }))
        << kisi.gorunen().goruntu();
    kisi.yaz("\r");
    kisi.bekle("1.Sayıyı Girin.");
    kisi.yaz("\r7\x0c");
    EXPECT_TRUE(kisi.gorunene_dek([](const Ekran &e) { return soru_ve_satir(e, "1.Sayıyı Girin.", "7"); }))
        << kisi.gorunen().goruntu();
    kisi.yaz("\r2\r");
    kisi.istemi_bekle(3); // the first question was drawn twice
    kisi.yaz("\x04");
    EXPECT_EQ(kisi.bitisini_bekle(), 0);
    EXPECT_NE(kisi.ekran().find("Cevap: 9\r"), std::string::npos) << kisi.kuyruk();
#endif
}

// The terminal is given back as it was found at the end of the run, whether the exit key or Ctrl-D
// ends it, where it started with modes the line editor changes for its session (stty -echoctl).
TEST(Akis, TerminalBulunduguGibiKalir)
{
    DUZENLEYICI_GEREK();
    for (const char *son : {"e\r", "\x04"}) {
        Baslangic b;
        b.yerel_kipsiz = ECHOCTL;
        Kisi kisi(b);
        kisi.istemi_bekle(1);
        kisi.yaz("+ 2 3\r");
        kisi.istemi_bekle(2);
        kisi.yaz(son);
        EXPECT_EQ(kisi.bitisini_bekle(), 0) << testing::PrintToString(son);
        EXPECT_TRUE(kisi.ayni_kipler()) << testing::PrintToString(son);
    }
}

// At a terminal that reads its own lines (no editor: the C locale), with SIGHUP ignored: a hang-up
// is a failed read, with the input's message, wherever it comes: while a key is awaited, in the
// middle of a line, at a number, or while the program is stopped; and also where the hung-up
// terminal reads as an end (0) whose modes cannot be read (EIO), as some kernels give it, put there
// by the fault library.  Ctrl-D after a wait that failed (poll, EIO) is still an end of input, not
// a hang-up.
TEST(Akis, KapananTerminalOkunamaz)
{
#ifdef WINE
    GTEST_SKIP() << "a pseudo-terminal is no Windows console";
#endif
    const struct {
        const char *ad;
        const char *yazilan;
        bool durdur;       // stopped before the hang-up, continued after it
        const char *ariza; // put there by the fault library, if not null
        bool kapat = true; // the terminal hangs up; else Ctrl-D is typed
    } durumlar[] = {
        {"a key awaited", "", false, nullptr},
        {"in the middle of a line", "+ 5", false, nullptr},
        {"at a number", "+ 5\r", false, nullptr},
        {"stopped", "", true, nullptr},
        {"read as 0, modes unreadable", "", false, "read:0:1:1:0,tcgetattr:0:1:0:EIO"},
        {"read as 0 at a number, modes unreadable", "+ 5\r", false, "read:0:2:1:0,tcgetattr:0:1:0:EIO"},
        {"Ctrl-D after a failed wait", "", false, "poll:0:1:1:EIO", false},
    };
    for (const auto &d : durumlar) {
#if defined(HESAP_AKIS_TASINABILIR)
        if (d.durdur)
            continue; // the C library's own read may find the hang-up as an end (0), which it cannot tell apart
#endif
        Baslangic b;
        b.terminal_yereli = nullptr;
        b.sighup_yok = true;
        b.hata_boruya = true;
        if (d.ariza != nullptr) {
            b.ortam = arizali(d.ariza);
#if defined(HESAP_AKIS_TASINABILIR)
            b.ortam.clear(); // the portable stream layer's reads are the C library's own, out of its reach
#endif
            if (b.ortam.empty())
                continue; // no fault library: Linux only, and nothing comes before AddressSanitizer or memcheck
        }
        Kisi kisi(b);
        kisi.istemi_bekle(1);
        kisi.yaz(d.yazilan);
        if (*d.yazilan != '\0')
            kisi.bekle(d.yazilan[3] == '\r' ? "2.Sayıyı Girin." : d.yazilan);
        if (d.durdur)
            kill(kisi.program(), SIGSTOP);
        if (d.kapat)
            kisi.kapat();
        else
            kisi.yaz("\x04");
        if (d.durdur)
            kill(kisi.program(), SIGCONT);
        EXPECT_EQ(kisi.bitisini_bekle(), d.kapat ? 1 : 0) << d.ad;
        EXPECT_EQ(kisi.hata(), d.kapat ? GIRDI_HATASI : "") << d.ad;
        EXPECT_EQ(kisi.ekran().find("Cevap"), std::string::npos) << d.ad;
    }
}

// The question the program would wait on cut by a full buffer whose write fails: it ends at once
// with the output's message, and does not wait for input nobody was asked for.  Its input is a pipe
// still open, holding the sums that fill the buffers; what was written before is the session's
// start.
TEST(Akis, YazilamayanSoruBeklenmez)
{
    KENDI_AKISI_GEREK("flushes before every read");
    ARIZA_GEREK();
    // nothing is written before a buffer is full: the input is there at every read
    const Kesik kesik = kesik_satir(BASLIK.size() + ISTEM.size(), ISTEM.size() / 2);
    const std::string girdi = kesik.satir + "\n";
    const std::size_t yazilan = kesik.cikti / BUFSIZ; // the writes that go out, the last of them failing
    const std::string tam = calistir(girdi, NOKTA, {}, kesik.cikti).cikti;
    int g[2];
    ASSERT_EQ(pipe2(g, O_CLOEXEC), 0);
    ASSERT_EQ(write(g[1], girdi.data(), girdi.size()), static_cast<ssize_t>(girdi.size()));
    const Kosu k =
        calistir(g[0], NOKTA, BORU, {}, true, 0, arizali("write:1:" + std::to_string(yazilan) + ":0:EIO"), kesik.cikti);
    close(g[0]);
    close(g[1]);
    EXPECT_TRUE(ayni_baytlar(tam.substr(0, (yazilan - 1) * BUFSIZ), k.cikti));
    EXPECT_EQ(k.hata, CIKTI_HATASI);
    EXPECT_EQ(k.durum, 1);
}

// Standard output a terminal that hangs up after the first question (not the program's own, so no
// SIGHUP), standard input a pipe that stays open: the question after the next key cannot be
// written, and the run ends there with the output's message instead of waiting for the pipe.
// Where standard output is the C library's own stream (the portable layer), a terminal gets each
// line written as it is put: the failure comes before the flush that precedes the read, which
// then has nothing left to write, and the stream's error must stop the read all the same.
TEST(Akis, KapananCiktiGirdiBeklemez)
{
#ifdef WINE
    GTEST_SKIP() << "a pseudo-terminal is no Windows console";
#endif
    const int ana = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(ana, 0);
    ASSERT_EQ(grantpt(ana), 0);
    ASSERT_EQ(unlockpt(ana), 0);
    const int uc = open(ptsname(ana), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(uc, 0);
    int g[2], h[2];
    ASSERT_EQ(pipe2(g, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(h, O_CLOEXEC), 0);
    const pid_t pid = baslat(g[0], uc, h[1], NOKTA);
    close(g[0]);
    close(uc);
    close(h[1]);
    const auto son = Saat::now() + 20s;
    std::string ekran;
    while (ekran.find("Girin.(Çıkış") == std::string::npos && Saat::now() < son) {
        const std::string parca = oku(ana, 4096, Saat::now() + 100ms);
        ekran += parca;
    }
    EXPECT_NE(ekran.find("Girin.(Çıkış"), std::string::npos) << ekran;
    close(ana);
    ASSERT_EQ(write(g[1], "+", 1), 1);
    EXPECT_EQ(bitisi_bekle(pid, son), 1);
    EXPECT_EQ(oku(h[0], 4096, Saat::now() + 5s), CIKTI_HATASI);
    close(g[1]);
    close(h[0]);
}

// No memory for a stream of the program's own functions at the start (fopencookie, or funopen,
// fails for its output, its input, or both): the dialogue reads and writes through the C
// library's own streams, flushing before every read, with the very bytes on a pipe; at a terminal
// the editor keeps its lines where only the output's stream is missing, and where the input's is,
// the editor gives the terminal back, which reads its own lines.
TEST(Akis, KendiAkisiYoksa)
{
    KENDI_AKISI_GEREK("has no streams of its own");
    ARIZA_GEREK();
#if defined(HESAP_AKIS_FUNOPEN)
    const std::string yapici = "funopen";
#else
    const std::string yapici = "fopencookie";
#endif
    const struct {
        const char *ad;
        const char *ariza; // of the calls, the first is the output's and the second the input's
        bool duzenleyici;
    } durumlar[] = {
        {"no output stream", ":-:1:1:ENOMEM", true},
        {"no input stream", ":-:2:1:ENOMEM", false},
        {"neither", ":-:1:0:ENOMEM", false},
    };
    const std::string girdi = "+ 2 3\nh\n* 1,5 2\n+ 1 abc\n";
    const Kosu beklenen = calistir(girdi, UTF8);
    for (const auto &d : durumlar) {
        const Kosu k = calistir(girdi, UTF8, arizali(yapici + d.ariza));
        EXPECT_TRUE(ayni_baytlar(beklenen.cikti, k.cikti)) << d.ad;
        EXPECT_EQ(k.hata, "") << d.ad;
        EXPECT_EQ(k.durum, 0) << d.ad;
#if defined(HESAP_SATIR_DUZENLEME)
        Baslangic b;
        b.ortam = arizali(yapici + d.ariza);
        b.duzenleyicisiz = !d.duzenleyici;
        Kisi kisi(b);
        kisi.istemi_bekle(1);
        EXPECT_EQ(kisi.kendi_satirlari(), !d.duzenleyici) << d.ad;
        kisi.yaz(d.duzenleyici ? "+ 12\x1b[D3\r4\r" : "+ 132 4\r");
        kisi.istemi_bekle(2);
        kisi.yaz("\x04");
        EXPECT_EQ(kisi.bitisini_bekle(), 0) << d.ad << "; the screen's end:\n" << kisi.kuyruk();
        EXPECT_NE(kisi.ekran().find("Cevap: 136"), std::string::npos) << d.ad << "; the screen's end:\n"
                                                                      << kisi.kuyruk();
        EXPECT_TRUE(kisi.ayni_kipler()) << d.ad;
#endif
    }
}

} // namespace
