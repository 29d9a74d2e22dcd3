// SPDX-License-Identifier: MIT
// Faults of pipes and of the waits, put there by the fault library, and how often the program
// waits and writes: interrupted reads retried, writes that move nothing ended, a failing wait
// ended, the waits not woken for nothing, and a terminal's lines typed ahead written in a few
// writes.
#include "kisi.h"
#include "ortak.h"

#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

#define ARIZA_GEREK(ortam)                                                                                             \
    if ((ortam).empty())                                                                                               \
    GTEST_SKIP() << "no fault library: Linux only, and nothing comes before AddressSanitizer or memcheck"

// A file the fault library counts into, and the count it holds.
class Sayac {
  public:
    explicit Sayac(const char *degisken) : degisken_(degisken)
    {
        fd_ = mkstemp(yol_);
        EXPECT_GE(fd_, 0);
    }
    ~Sayac()
    {
        close(fd_);
        unlink(yol_);
    }
    Sayac(const Sayac &) = delete;
    Sayac &operator=(const Sayac &) = delete;
    std::string ortam() const { return degisken_ + "="s + yol_; }
    long deger() const
    {
        char metin[32] = {};
        return pread(fd_, metin, sizeof metin - 1, 0) > 0 ? std::strtol(metin, nullptr, 10) : 0;
    }

  private:
    const char *degisken_;
    char yol_[32] = "/tmp/hesap-sayac-XXXXXX";
    int fd_;
};

// The program's input from a pipe holding these bytes, its end closed.
int boru(const std::string &icerik)
{
    int b[2];
    EXPECT_EQ(pipe2(b, O_CLOEXEC), 0);
    EXPECT_EQ(write(b[1], icerik.data(), icerik.size()), static_cast<ssize_t>(icerik.size()));
    close(b[1]);
    return b[0];
}

// A read from a pipe that is interrupted, or finds nothing yet, is made again: nothing is lost.
TEST(Bekleme, BorudanOkumaTekrarlanir)
{
    KENDI_AKISI_GEREK("reads with the C library's own calls");
    for (const char *ariza : {"read:0:1:1:EINTR", "read:0:2:3:EINTR", "read:0:1:2:EAGAIN"}) {
        const std::vector<std::string> ortam = arizali(ariza);
        ARIZA_GEREK(ortam);
        const int girdi = boru("+ 2 3\n");
        const Kosu k = calistir(girdi, NOKTA, BORU, {}, true, 0, ortam);
        close(girdi);
        EXPECT_TRUE(ayni_baytlar(oturum({iki(cevap("5"))}), k.cikti)) << ariza;
        EXPECT_EQ(k.hata, "") << ariza;
        EXPECT_EQ(k.durum, 0) << ariza;
    }
}

// A write that moves nothing, after one that was interrupted or found the pipe full, is a failure
// that ends the run, not a reason to try for ever.
TEST(Bekleme, HicYazmayanYazmaBiter)
{
    KENDI_AKISI_GEREK("writes with the C library's own calls");
    for (const char *ariza : {"write:1:1:1:EAGAIN,write:1:1:0:0", "write:1:1:1:EINTR,write:1:1:0:0"}) {
        const std::vector<std::string> ortam = arizali(ariza);
        ARIZA_GEREK(ortam);
        const Kosu k = calistir("+ 2 3\n", NOKTA, ortam);
        EXPECT_EQ(k.cikti, "") << ariza;
        EXPECT_EQ(k.hata, CIKTI_HATASI) << ariza;
        EXPECT_EQ(k.durum, 1) << ariza;
    }
}

// The wait itself fails (for input on a pipe left non-blocking, for output on one, at the editor):
// a failure of the input or the output, with its message and status 1, not an end of input, nor a
// reason to wait again.
TEST(Bekleme, BeklemeHatasi)
{
    KENDI_AKISI_GEREK("ends the run at a non-blocking descriptor");
    for (const bool cikti : {false, true}) {
        const std::vector<std::string> ortam = arizali(cikti ? "write:1:1:1:EAGAIN,poll:1:1:0:EIO" : "poll:0:1:0:EIO");
        ARIZA_GEREK(ortam);
        int g[2];
        ASSERT_EQ(pipe2(g, O_CLOEXEC), 0);
        ASSERT_EQ(fcntl(g[0], F_SETFL, O_NONBLOCK), 0);
        if (cikti) {
            ASSERT_EQ(write(g[1], "+ 2 3\n", 6), 6);
        }
        const Kosu k = calistir(g[0], NOKTA, BORU, {}, true, 0, ortam);
        close(g[0]);
        close(g[1]);
        EXPECT_EQ(k.hata, cikti ? CIKTI_HATASI : GIRDI_HATASI);
        EXPECT_EQ(k.durum, 1);
    }
#if defined(HESAP_SATIR_DUZENLEME) && !defined(WINE)
    Baslangic b;
    b.ortam = arizali("pselect:tty:1:0:EIO");
    Kisi kisi(b);
    kisi.istemi_bekle(1);
    EXPECT_EQ(kisi.bitisini_bekle(), 1);
    EXPECT_NE(kisi.ekran().find(GIRDI_HATASI.substr(0, GIRDI_HATASI.size() - 1)), std::string::npos) << kisi.kuyruk();
    EXPECT_TRUE(kisi.ayni_kipler());
#endif
}

// Waiting for input does not wake but when something comes: half a second of waiting is a
// handful of waits, on a pipe left non-blocking and at the editor.
TEST(Bekleme, BeklerkenUyanmaz)
{
    KENDI_AKISI_GEREK("ends the run at a non-blocking descriptor");
    std::vector<std::string> ortam = arizali("");
    ARIZA_GEREK(ortam);
    {
        Sayac beklemeler("HESAP_BEKLEMELER");
        ortam.push_back(beklemeler.ortam());
        int g[2], c[2];
        ASSERT_EQ(pipe2(g, O_CLOEXEC), 0);
        ASSERT_EQ(pipe2(c, O_CLOEXEC), 0);
        ASSERT_EQ(fcntl(g[0], F_SETFL, O_NONBLOCK), 0);
        const pid_t pid = baslat(g[0], c[1], STDERR_FILENO, NOKTA, {}, true, 0, ortam);
        close(g[0]);
        close(c[1]);
        const auto son = Saat::now() + 20s;
        EXPECT_EQ(oku(c[0], (BASLIK + ISTEM).size(), son), BASLIK + ISTEM);
        std::this_thread::sleep_for(500ms);
        ASSERT_EQ(write(g[1], "+ 2 3\n", 6), 6);
        close(g[1]);
        const std::string beklenen = iki(cevap("5")) + ISTEM;
        EXPECT_EQ(oku(c[0], beklenen.size(), son), beklenen);
        EXPECT_EQ(bitisi_bekle(pid, son), 0);
        close(c[0]);
        EXPECT_LE(beklemeler.deger(), 10) << "waits on a pipe over half a second";
        ortam.pop_back();
    }
#if defined(HESAP_SATIR_DUZENLEME) && !defined(WINE)
    Sayac beklemeler("HESAP_BEKLEMELER");
    Baslangic b;
    b.ortam = ortam;
    b.ortam.push_back(beklemeler.ortam());
    Kisi kisi(b);
    kisi.istemi_bekle(1);
    std::this_thread::sleep_for(500ms);
    kisi.yaz("+ 2 3\r");
    kisi.istemi_bekle(2);
    kisi.yaz("\x04");
    EXPECT_EQ(kisi.bitisini_bekle(), 0);
    EXPECT_LE(beklemeler.deger(), 20) << "waits at the editor over half a second, for seven keys";
#endif
}

// Resizes while the output waits for a non-blocking terminal that does not take it: the waiting
// goes on, without spinning, and every byte arrives.
TEST(Bekleme, BoyutDegisirkenCiktiBekler)
{
    KENDI_AKISI_GEREK("ends the run at a non-blocking descriptor");
#ifdef WINE
    GTEST_SKIP() << "a pseudo-terminal is no Windows console";
#endif
#ifdef HESAP_KUTUPHANE_CIKTISI
    GTEST_SKIP() << "the C library's own standard output (musl's) ends the run at a write that would block";
#endif
    Baslangic b;
    b.bloklamasiz = true;
    Kisi kisi(b);
    kisi.istemi_bekle(1);
    constexpr std::size_t kez = 1000; // the help this many times: far more than the terminal holds
    kisi.yaz(std::string(kez, 'h') + "\r");
    for (int i = 0; i < 5; ++i) { // not read meanwhile: the program waits to write
        std::this_thread::sleep_for(100ms);
        kill(kisi.program(), SIGWINCH);
    }
    kisi.istemi_bekle(kez + 1);
    kisi.yaz("\x04");
    EXPECT_EQ(kisi.bitisini_bekle(), 0);
    EXPECT_EQ(kisi.gorulme("--- ZQ HESAP MAKİNESİ YARDIM MENÜSÜ ---"), kez);
    EXPECT_LT(kisi.islemci(), 0.5) << "seconds of CPU over half a second of waiting";
}

// 500 lines typed ahead at a terminal without the editor: the answers go out in a few writes, as
// on a pipe, not one for each line read.
TEST(Bekleme, OndenYazilanSatirlar)
{
    KENDI_AKISI_GEREK("flushes before every read");
#ifdef WINE
    GTEST_SKIP() << "a pseudo-terminal is no Windows console";
#endif
    Baslangic b;
    b.ortam = arizali("");
    ARIZA_GEREK(b.ortam);
    Sayac yazmalar("HESAP_YAZMALAR");
    b.ortam.push_back(yazmalar.ortam());
    b.terminal_yereli = nullptr; // the C locale: no editor
    std::string satirlar;
    for (int i = 0; i < 500; ++i)
        satirlar += "+ 1 2\r"; // 3,000 bytes: the terminal holds them all
    Kisi kisi(b);
    kisi.yaz(satirlar);
    kisi.istemi_bekle(501);
    kisi.yaz("\x04");
    EXPECT_EQ(kisi.bitisini_bekle(), 0);
    EXPECT_EQ(kisi.gorulme("Cevap: 3\r"), 500u);
    // about 50 kB of output: a few buffers' worth, where a write per line read would be 501
    EXPECT_LE(yazmalar.deger(), 50);
}

} // namespace

namespace {

// The lines the terminal reads itself once the window has grown past the editor's bound: Ctrl-D
// ends the input as it does elsewhere, a hang-up is a read error (status 1 and its message), and
// neither the wait for the keys nor a failed read spins.
TEST(Bekleme, AsiriPenceredeTerminalinSatirlari)
{
    DUZENLEYICI_GEREK();
    const std::vector<std::string> ariza = arizali("");
    for (const bool kapanir : {false, true}) {
        const std::string ad = kapanir ? "a hang-up" : "Ctrl-D";
        Sayac beklemeler("HESAP_BEKLEMELER");
        Baslangic b;
        b.sighup_yok = b.hata_boruya = true;
        if (!ariza.empty()) {
            b.ortam = ariza;
            b.ortam.push_back(beklemeler.ortam());
        }
        Kisi kisi(b);
        kisi.istemi_bekle(1);
        kisi.yaz("+ 2 3\r");
        kisi.istemi_bekle(2);
        kisi.boyutla(8000, 8000); // while the editor waits: it goes on in the size it had
        kisi.yaz("* 2 3\r");
        kisi.istemi_bekle(3);
        kisi.duzenleyicisiz(); // the next line is the terminal's own
        kisi.sessizligi_bekle();
        const long once = beklemeler.deger();
        std::this_thread::sleep_for(1s);
        if (!ariza.empty()) {
            EXPECT_LE(beklemeler.deger() - once, 5) << "waits for a key over a second; " << ad;
        }
        if (kapanir)
            kisi.kapat();
        else
            kisi.yaz("\x04");
        EXPECT_EQ(kisi.bitisini_bekle(), kapanir ? 1 : 0) << ad;
        EXPECT_EQ(kisi.hata(), kapanir ? GIRDI_HATASI : "") << ad;
        EXPECT_LT(kisi.islemci(), 0.5) << "seconds of CPU, a second of it waiting; " << ad;
    }
}

} // namespace
