// SPDX-License-Identifier: MIT
// A script's session: input that is all there already, from a file or a pipe, pays a handful of
// writes, not one per prompt; a client that answers each prompt only once it has seen it, with
// blank lines and numbers cut in two, still sees every prompt.  The writes are counted on a pipe
// in packet mode, where each read gives one write (or a 4096-byte piece of a longer one), so the
// count holds for any build, hesap.exe under Wine too.
#include "ortak.h"

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

#ifndef O_DIRECT
#define O_DIRECT 0 // no packet mode: the tests that need it are skipped
#endif

// Whether pipes can be made in packet mode here (Linux 3.4 and later; not the BSDs).
bool paket_kipi_var()
{
    int b[2];
    if (O_DIRECT == 0 || pipe2(b, O_CLOEXEC | O_DIRECT) != 0)
        return false;
    close(b[0]);
    close(b[1]);
    return true;
}
#define PAKET_KIPI_GEREK()                                                                                             \
    if (!paket_kipi_var())                                                                                             \
    GTEST_SKIP() << "no pipes in packet mode to count the writes with"

struct Sayim {
    std::string cikti;
    int paketler; // at least the number of writes
    int durum;
    std::vector<std::size_t> sonlar; // where each write ended: after a piece shorter than 4096
};

// Runs the program with the input girdi_ac gives, its output on a packet-mode pipe, and reads up
// to a little more than beklenen bytes.
Sayim sayarak(const std::function<int()> &girdi_ac, std::size_t beklenen)
{
    for (int deneme = 0;; ++deneme) {
        const auto son = Saat::now() + 60s;
        int cb[2];
        EXPECT_EQ(pipe2(cb, O_CLOEXEC | O_DIRECT), 0) << std::strerror(errno);
        const int girdi = girdi_ac();
        const pid_t pid = baslat(girdi, cb[1], STDERR_FILENO, NOKTA);
        close(girdi);
        close(cb[1]);
        Sayim s{"", 0, 0, {}};
        char tampon[65536];
        while (s.cikti.size() <= beklenen + 4096) {
            const auto kalan = std::chrono::duration_cast<std::chrono::milliseconds>(son - Saat::now());
            pollfd p = {cb[0], POLLIN, 0};
            if (kalan.count() <= 0 || poll(&p, 1, static_cast<int>(kalan.count())) <= 0)
                break;
            const ssize_t n = read(cb[0], tampon, sizeof tampon);
            if (n <= 0)
                break;
            s.cikti.append(tampon, static_cast<std::size_t>(n));
            ++s.paketler;
            if (n < 4096)
                s.sonlar.push_back(s.cikti.size());
        }
        close(cb[0]);
        s.durum = bitisi_bekle(pid, son);
#ifdef WINE
        // Wine seldom makes a process that never runs: one that printed nothing is started again.
        if (s.cikti.empty() && deneme == 0)
            continue;
#endif
        return s;
    }
}

// 1,000 sums, whose prompts one write each would make 3,001 writes.  A tenth of that is allowed:
// a C library that buffers standard output by 1 KiB (musl) writes about 120 times.
struct Betik {
    std::string girdi, cikti;
    Betik()
    {
        std::vector<std::string> gecisler;
        for (int i = 0; i < 1000; ++i) {
            girdi += "+ " + std::to_string(i) + " 1\n";
            gecisler.push_back(iki(cevap(std::to_string(i + 1))));
        }
        girdi += "e\n";
        cikti = oturum(gecisler);
    }
};

TEST(Betik, DosyadanBirkacYazma)
{
    KENDI_AKISI_GEREK("flushes before every read");
    PAKET_KIPI_GEREK();
    const Betik b;
    const Sayim s = sayarak([&] { return dosya(b.girdi); }, b.cikti.size());
    EXPECT_TRUE(ayni_baytlar(b.cikti, s.cikti));
    EXPECT_EQ(s.durum, 0);
    EXPECT_LE(s.paketler, 300) << "writes for 1,000 requests from a file";
}

// The whole script waits in the pipe before the program starts, as after type script | hesap.
TEST(Betik, BorudanBirkacYazma)
{
    KENDI_AKISI_GEREK("flushes before every read");
    PAKET_KIPI_GEREK();
    const Betik b;
    const Sayim s = sayarak(
        [&] {
            int gb[2];
            EXPECT_EQ(pipe2(gb, O_CLOEXEC), 0);
            EXPECT_EQ(write(gb[1], b.girdi.data(), b.girdi.size()), static_cast<ssize_t>(b.girdi.size()));
            close(gb[1]);
            return gb[0];
        },
        b.cikti.size());
    EXPECT_TRUE(ayni_baytlar(b.cikti, s.cikti));
    EXPECT_EQ(s.durum, 0);
    EXPECT_LE(s.paketler, 300) << "writes for 1,000 requests through a pipe";
}

// The Windows build holds a script's output back until less than a pass's room is left, so that
// the C library never writes a full buffer in the middle of a pass: each write ends with the
// operation prompt, and after a failed one nothing more is written.  (Our own writer on Linux
// needs no such care: after a failure it writes nothing at all.)
TEST(Betik, YazmalarGecisSonundaBiter)
{
#ifndef WINE
    GTEST_SKIP() << "the Windows stream layer's rule";
#endif
    PAKET_KIPI_GEREK();
    const std::string girdi = std::string(3000, 'h') + "+ 2 3\ne\n";
    std::vector<std::string> gecisler(3000, YARDIM);
    gecisler.push_back(iki(cevap("5")));
    const std::string beklenen = oturum(gecisler);
    const Sayim s = sayarak([&] { return dosya(girdi); }, beklenen.size());
    EXPECT_TRUE(ayni_baytlar(beklenen, s.cikti));
    EXPECT_GT(s.sonlar.size(), 2u) << "a million bytes in one or two writes";
    for (const std::size_t son : s.sonlar)
        ASSERT_TRUE(son >= ISTEM.size() && s.cikti.compare(son - ISTEM.size(), ISTEM.size(), ISTEM) == 0)
            << "a write ended inside a pass, at byte " << son;
}

// What a client answering each prompt sends may leave in the program's input buffer a blank line
// or half a number, which the next read swallows before it waits: the prompt must be out before
// it.  A prompt the program keeps back makes the client wait for it until the deadline.
TEST(Betik, IstemBekleyenIstemciYarimSatirlarla)
{
    int girdi, cikti;
    const pid_t pid = borular_arasinda(&girdi, &cikti);
    const auto son = Saat::now() + 20s;
    auto bekle = [&](const std::string &beklenen) {
        ASSERT_EQ(oku(cikti, beklenen.size(), son), beklenen) << "a prompt held back";
    };
    auto yaz = [&](const std::string &s) {
        EXPECT_EQ(write(girdi, s.data(), s.size()), static_cast<ssize_t>(s.size()));
        std::this_thread::sleep_for(20ms); // each piece a read of its own, mostly
    };
    [&] {
        bekle(BASLIK + ISTEM);
        yaz("\n \n\t\n");
        yaz("+");
        bekle(SAYI1);
        yaz("1");
        yaz("2\n");
        bekle(SAYI2);
        yaz("3");
        yaz("0\n\n");
        bekle(cevap("42") + ISTEM);
        yaz("u 2");
        bekle(TABAN);
        yaz("\n");
        bekle(US);
        yaz(" 10\n");
        bekle(cevap("1024") + ISTEM);
        yaz("\n\ne");
    }();
    EXPECT_EQ(bitisi_bekle(pid, son), 0);
    close(girdi);
    close(cikti);
}

} // namespace
