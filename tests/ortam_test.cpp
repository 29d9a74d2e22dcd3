// SPDX-License-Identifier: MIT
// The environment failing the program with no fault of the input: output that cannot be
// written, input that cannot be read, memory running out, descriptors left non-blocking.
#include "ortak.h"

#include <csignal>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

// A failure is not reported as success: standard output that cannot be written, or standard
// input that gives a read error rather than an end, ends the program with status 1 and a line
// on standard error.
TEST(Hatalar, YazilamayanCikti)
{
    const int dolu = open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(dolu, 0);
    // at the first prompt, and in the middle of a session once the output fills a buffer
    for (const char *girdi : {"", "e\n", "+ 2 3\nh\nu 2 3\ne\n", "hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh + 2 3 e"}) {
        const int fd = dosya(girdi);
        const Kosu k = calistir(fd, NOKTA, dolu);
        close(fd);
        EXPECT_EQ(k.hata, CIKTI_HATASI) << "input: " << girdi;
        EXPECT_EQ(k.durum, 1) << "input: " << girdi;
    }
    // Nobody would see a prompt: the program must not sit waiting for an answer to it.
    int gb[2];
    ASSERT_EQ(pipe2(gb, O_CLOEXEC), 0);
    const Kosu k = calistir(gb[0], NOKTA, dolu);
    EXPECT_EQ(k.hata, CIKTI_HATASI);
    EXPECT_EQ(k.durum, 1);
    close(gb[0]);
    close(gb[1]);
    close(dolu);
}

// A reader of standard output that has gone away, while the program waits for input that never
// comes: SIGPIPE at its default ends it; ignored, the write error does, with status 1.  Windows
// has no SIGPIPE: there it is always the write error.
TEST(Hatalar, OkuyucusuGidenBoru)
{
    std::signal(SIGPIPE, SIG_IGN);
    for (const bool varsayilan : {true, false}) {
        int gb[2], cb[2];
        ASSERT_EQ(pipe2(gb, O_CLOEXEC), 0);
        ASSERT_EQ(pipe2(cb, O_CLOEXEC), 0);
        close(cb[0]);
        const Kosu k = calistir(gb[0], NOKTA, cb[1], {}, varsayilan);
        close(gb[0]);
        close(gb[1]);
        close(cb[1]);
#ifndef WINE
        if (varsayilan) {
            EXPECT_EQ(k.durum, 128 + SIGPIPE);
        } else
#endif
        {
            EXPECT_EQ(k.hata, CIKTI_HATASI);
            EXPECT_EQ(k.durum, 1);
        }
    }
}

// Standard output closed before the start: a failure at once, not a loop on the first prompt.
TEST(Hatalar, KapaliCikti)
{
    if (!kapali_kalir(STDOUT_FILENO))
        GTEST_SKIP() << "a preloaded library opens descriptor 1 before main: LD_PRELOAD=" << onceden_yuklenen();
    int gb[2];
    ASSERT_EQ(pipe2(gb, O_CLOEXEC), 0);
    const Kosu k = calistir(gb[0], NOKTA, KAPALI);
    EXPECT_EQ(k.hata, CIKTI_HATASI);
    EXPECT_EQ(k.durum, 1);
    if (ISLEMCI_OLCULUR) {
        EXPECT_LT(k.islemci, 0.5);
    }
    close(gb[0]);
    close(gb[1]);
}

// Faults of the writes, put there by the fault library: short and interrupted writes lose
// nothing; a write that moves nothing is a failure; and after a failure nothing more is written,
// even where a later write could work (a disk that fills, then is freed), so what was written
// is the start of the session, with no piece cut out of it.
TEST(Hatalar, YazmaArizalari)
{
    KENDI_AKISI_GEREK("reads and writes below the fault library's reach");
    if (arizali("").empty())
        GTEST_SKIP() << "no fault library: Linux only, and nothing comes before AddressSanitizer or memcheck";
    const std::string girdi = std::string(300, 'h') + "+ 2 3\ne\n";
    std::vector<std::string> gecisler(300, YARDIM);
    gecisler.push_back(iki(cevap("5")));
    const std::string tam = oturum(gecisler);
    const struct {
        const char *ariza;
        bool basarili;
    } durumlar[] = {
        {"write:1:1:0:1", true},       // one byte a call
        {"write:1:1:5:EINTR", true},   // interrupted, five times
        {"write:1:2:3:EAGAIN", true},  // not ready, three times
        {"write:1:1:0:0", false},      // nothing moved, ever
        {"write:1:3:1:ENOSPC", false}, // full once, then free again
        {"write:1:2:1:EIO", false},
    };
    for (const auto &d : durumlar) {
        const Kosu k = calistir(girdi, NOKTA, arizali(d.ariza), tam.size());
        if (d.basarili) {
            EXPECT_TRUE(ayni_baytlar(tam, k.cikti)) << d.ariza;
            EXPECT_EQ(k.hata, "") << d.ariza;
            EXPECT_EQ(k.durum, 0) << d.ariza;
        } else {
            EXPECT_LT(k.cikti.size(), tam.size()) << d.ariza;
            EXPECT_TRUE(ayni_baytlar(tam.substr(0, k.cikti.size()), k.cikti)) << d.ariza << ": not the session's start";
            EXPECT_EQ(k.hata, CIKTI_HATASI) << d.ariza;
            EXPECT_EQ(k.durum, 1) << d.ariza;
            EXPECT_LT(k.islemci, 1.0) << d.ariza;
        }
    }
}

// A read error after numbers were read: nothing is computed from them, whether the error comes
// where the next number should begin or while a number's end is being looked for.
TEST(Hatalar, SayidanSonraOkumaHatasi)
{
    KENDI_AKISI_GEREK("reads and writes below the fault library's reach");
    if (arizali("").empty())
        GTEST_SKIP() << "no fault library: Linux only, and nothing comes before AddressSanitizer or memcheck";
    for (const char *girdi : {"+ 5 ", "* 3 4", "u 2 1"}) {
        const Kosu k = calistir(girdi, NOKTA, arizali("read:0:2:0:EIO"));
        const std::string istemler = girdi[0] == 'u' ? TABAN + US : SAYI1 + SAYI2;
        EXPECT_EQ(k.cikti, BASLIK + ISTEM + istemler) << girdi;
        EXPECT_EQ(k.hata, GIRDI_HATASI) << girdi;
        EXPECT_EQ(k.durum, 1) << girdi;
    }
}

TEST(Hatalar, OkunamayanGirdi)
{
    const int dizin = open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(dizin, 0);
    const bool kapali = kapali_kalir(STDIN_FILENO);
    for (const int girdi : {KAPALI, dizin}) {
        if (girdi == KAPALI && !kapali)
            continue;
        const Kosu k = calistir(girdi, NOKTA);
        EXPECT_EQ(k.cikti, oturum({})) << "what was written before the read stays exact";
        EXPECT_EQ(k.hata, GIRDI_HATASI);
        EXPECT_EQ(k.durum, 1);
    }
    close(dizin);
    if (!kapali)
        GTEST_SKIP() << "closed input not tried: a preloaded library opens descriptor 0 before main: LD_PRELOAD="
                     << onceden_yuklenen();
}

// The environment can fail the program without any fault of the input: memory runs out inside a
// number, or a descriptor shared with another process was left non-blocking.  Running out of
// memory is a failure, not a failed read (the number is cut in two, so nothing is computed from
// it); a descriptor that is not ready yet is waited for, and no byte is lost or written twice.
TEST(Ortam, SayininIcindeBellekBiter)
{
#ifdef WINE
    GTEST_SKIP() << "Wine needs more address space than the limit";
#endif
#if defined(SARMALAYICI) || defined(__SANITIZE_ADDRESS__) || defined(CALISTIRICI)
    GTEST_SKIP() << "memcheck, AddressSanitizer and qemu need more address space than the limit";
#endif
    // the first number of a sum, the base and the exponent of a power
    for (const auto &[onu, istem] : {std::pair{"+\n"s, SAYI1}, {"u\n"s, TABAN}, {"u 2\n"s, TABAN + US}}) {
        const int fd = dosya(onu + std::string(20000000, '7') + "\n2\n");
        const Kosu k = calistir(fd, NOKTA, BORU, {}, true, 30000);
        close(fd);
#ifdef MUSL
        // musl converts the digits as they come, keeping none: the number is read in the limit.
        EXPECT_EQ(k.hata, "") << onu;
        EXPECT_EQ(k.durum, 0) << onu;
        static_cast<void>(istem);
#else
        EXPECT_EQ(k.cikti, BASLIK + ISTEM + istem) << "nothing after the prompt the number answered";
        EXPECT_EQ(k.hata, BELLEK_HATASI) << onu;
        EXPECT_EQ(k.durum, 1) << onu;
#endif
    }
}

TEST(Ortam, BeklemeyenGirdiBeklenir)
{
    KENDI_AKISI_GEREK("ends the run at a non-blocking descriptor");
    int girdi, cikti;
    const pid_t pid = borular_arasinda(&girdi, &cikti, true);
    for (const char *parca : {"+ 2", " 3\n", "u 2 1", "0\n", "e\n"}) {
        std::this_thread::sleep_for(100ms);
        EXPECT_EQ(write(girdi, parca, std::strlen(parca)), static_cast<ssize_t>(std::strlen(parca)));
    }
    const auto son = Saat::now() + 20s;
    const std::string beklenen = oturum({iki(cevap("5")), us("1024")});
    EXPECT_TRUE(ayni_baytlar(beklenen, oku(cikti, beklenen.size() + BIRKAC_GECIS, son)));
    double islemci = 0;
    EXPECT_EQ(bitisi_bekle(pid, son, &islemci), 0);
    if (ISLEMCI_OLCULUR) {
        EXPECT_LT(islemci, 0.2) << "seconds of CPU over half a second of waiting: it must sleep, not spin";
    }
    close(girdi);
    close(cikti);
}

TEST(Ortam, BeklemeyenCiktiYavasOkunur)
{
    KENDI_AKISI_GEREK("ends the run at a non-blocking descriptor");
    const std::string girdi = std::string(20000, 'h') + "+ 2 3\ne\n";
    std::vector<std::string> gecisler(20000, YARDIM);
    gecisler.push_back(iki(cevap("5")));
    int cb[2];
    ASSERT_EQ(pipe2(cb, O_CLOEXEC), 0);
    ASSERT_EQ(fcntl(cb[1], F_SETFL, O_NONBLOCK), 0); // the program's end
    const int fd = dosya(girdi);
    const pid_t pid = baslat(fd, cb[1], STDERR_FILENO, NOKTA);
    close(fd);
    close(cb[1]);
    // a reader far slower than the program, so that the pipe is full most of the time
    const auto son = Saat::now() + 60s;
    std::string cikti, parca;
    do {
        std::this_thread::sleep_for(1ms);
        parca = oku(cb[0], 4096, son);
        cikti += parca;
    } while (!parca.empty());
    double islemci = 0;
#ifdef HESAP_KUTUPHANE_CIKTISI
    // The C library's own standard output (musl's stdout cannot be replaced) fails at the write
    // that would block: the run ends as on a full disk, what was written the session's start.
    const std::string tam = oturum(gecisler);
    EXPECT_LT(cikti.size(), tam.size());
    EXPECT_TRUE(ayni_baytlar(tam.substr(0, cikti.size()), cikti));
    EXPECT_EQ(bitisi_bekle(pid, son, &islemci), 1);
#else
    EXPECT_TRUE(ayni_baytlar(oturum(gecisler), cikti));
    EXPECT_EQ(bitisi_bekle(pid, son, &islemci), 0);
#endif
    if (ISLEMCI_OLCULUR) {
        EXPECT_LT(islemci, 0.5) << "seconds of CPU while the reader is slow: it must sleep, not spin";
    }
    close(cb[0]);
}

// A number of 10^8 digits: the C library holds the whole token while it converts it, then the
// dialogue goes on.
TEST(Girdi, YuzMilyonBasamakliSayi)
{
#ifdef WINE
    GTEST_SKIP() << "MinGW-w64's conversion is quadratic: 10^8 digits would take days";
#endif
#if defined(SARMALAYICI) || defined(CALISTIRICI)
    GTEST_SKIP() << "100 MB through memcheck or qemu tests only their size, which the native run does";
#endif
#ifdef MUSL
    const int fd = dosya("* 0." + std::string(100000000, '3') + " 3\n+ 1 1\ne\n"); // its point, always
#else
    const int fd = dosya("* 0," + std::string(100000000, '3') + " 3\n+ 1 1\ne\n");
#endif
    const Kosu k = calistir(fd, UTF8);
    close(fd);
    EXPECT_TRUE(ayni_baytlar(oturum({iki(cevap("1")), iki(cevap("2"))}), k.cikti));
    EXPECT_EQ(k.durum, 0);
}

} // namespace
