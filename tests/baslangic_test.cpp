// SPDX-License-Identifier: MIT
// How the program starts at a terminal: whether the line editor takes it, and that where it does
// not, or cannot, the terminal's own lines still read every key.
#include "kisi.h"
#include "ortak.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The editor where the terminal's encoding passes every byte through and libedit can start; the
// terminal's own lines where it cannot: the session works either way.
TEST(Baslangic, DuzenleyiciSecimi)
{
    DUZENLEYICI_GEREK();
    const bool ariza_var = !arizali("").empty();
    struct Durum {
        const char *ad;
        Baslangic b;
        bool duzenleyici;
        bool ariza_gerek = false;
    };
    auto baslangic = [](auto degistir) {
        Baslangic b;
        degistir(b);
        return b;
    };
    const Durum durumlar[] = {
        {"a UTF-8 terminal", {}, true},
        {"an ISO-8859-9 terminal", baslangic([](Baslangic &b) {
             b.yerel = ISO;
             b.terminal_yereli = "tr_TR.ISO-8859-9";
         }),
         true},
        {"an HP-ROMAN8 terminal, whose bytes do not all come back", baslangic([](Baslangic &b) {
             b.locpath = YERELLER "/roman8";
             b.terminal_yereli = "en_US.HP-ROMAN8";
             b.duzenleyicisiz = true;
         }),
         false},
        {"the C locale", baslangic([](Baslangic &b) { b.terminal_yereli = nullptr; }), false},
        {"a locale not installed", baslangic([](Baslangic &b) {
             b.terminal_yereli = "xx_YY.UTF-8";
             b.duzenleyicisiz = true;
         }),
         false},
        {"an unknown TERM", baslangic([](Baslangic &b) { b.term = "hesap-bilinmeyen-terminal"; }), false},
        {"libedit cannot start", baslangic([](Baslangic &b) {
             b.ortam = arizali("el_init_fd:-:1:0:ENOMEM");
             b.duzenleyicisiz = true;
         }),
         false, true},
        {"no history", baslangic([](Baslangic &b) {
             b.ortam = arizali("history_winit:-:1:0:ENOMEM");
             b.duzenleyicisiz = true;
         }),
         false, true},
        {"no memory stream for libedit's notices", baslangic([](Baslangic &b) {
             b.ortam = arizali("open_memstream:-:1:0:ENOMEM");
             b.duzenleyicisiz = true;
         }),
         false, true},
        // the keys are then read from standard input itself
        {"a terminal that cannot be opened again by its name",
         baslangic([](Baslangic &b) { b.ortam = arizali("open:tty:1:0:EACCES"); }), true, true},
        {"standard input the terminal opened write-only (0>/dev/tty)",
         baslangic([](Baslangic &b) { b.yalniz_yazilir = true; }), true},
    };
    for (const Durum &d : durumlar) {
        if (d.ariza_gerek && !ariza_var)
            continue; // no fault library: Linux only, and nothing comes before AddressSanitizer or memcheck
        Kisi kisi(d.b);
        kisi.istemi_bekle(1);
        EXPECT_EQ(kisi.kendi_satirlari(), !d.duzenleyici) << d.ad;
        // 12, a left arrow, 3 with the editor: 132
        kisi.yaz(d.duzenleyici ? "+ 12\x1b[D3\r4\r" : "+ 132 4\r");
        kisi.istemi_bekle(2);
        kisi.yaz("\x04");
        EXPECT_EQ(kisi.bitisini_bekle(), 0) << d.ad << "; the screen's end:\n" << kisi.kuyruk();
        EXPECT_NE(kisi.ekran().find("Cevap: 136"), std::string::npos) << d.ad << "; the screen's end:\n"
                                                                      << kisi.kuyruk();
        EXPECT_TRUE(kisi.ayni_kipler()) << d.ad;
    }
}

// hesap > file at a terminal: no editor, and the file gets the very bytes a pipe would, with no
// escape sequence from a resize meanwhile.
TEST(Baslangic, CiktiDosyayaGider)
{
#ifdef WINE
    GTEST_SKIP() << "a pseudo-terminal is no Windows console";
#endif
    const std::string girdi = "+ 2 3\n* 1,5 2\n";
    const Kosu boru = calistir(girdi, UTF8);
    const int dosya_fd = dosya("");
    Baslangic b;
    b.cikti = dosya_fd;
    b.duzenleyicisiz = true;
    Kisi kisi(b);
    kisi.yaz("+ 2 3\r");
    kisi.boyutla(40);
    kisi.yaz("* 1,5 2\r");
    kisi.boyutla(60);
    kisi.yaz("\x04");
    EXPECT_EQ(kisi.bitisini_bekle(), 0);
    std::string yazilan(BIRKAC_GECIS, '\0');
    const ssize_t n = pread(dosya_fd, yazilan.data(), yazilan.size(), 0);
    yazilan.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    close(dosya_fd);
    EXPECT_TRUE(ayni_baytlar(boru.cikti, yazilan));
    EXPECT_TRUE(kisi.ayni_kipler());
}

// Standard input the terminal opened write-only, and the terminal not to be opened again by name:
// there is nothing to read the keys from, so the first key is a read error, not a hang.
TEST(Baslangic, OkunamayanTerminal)
{
    DUZENLEYICI_GEREK();
    if (arizali("").empty())
        GTEST_SKIP() << "no fault library: Linux only, and nothing comes before AddressSanitizer or memcheck";
    Baslangic b;
    b.yalniz_yazilir = true;
    b.ortam = arizali("open:tty:1:0:EACCES");
    b.duzenleyicisiz = true;
    Kisi kisi(b);
    kisi.istemi_bekle(1);
    kisi.yaz("+ 2 3\r");
    EXPECT_EQ(kisi.bitisini_bekle(), 1);
    EXPECT_NE(kisi.ekran().find(GIRDI_HATASI.substr(0, GIRDI_HATASI.size() - 1)), std::string::npos) << kisi.kuyruk();
    EXPECT_TRUE(kisi.ayni_kipler());
}

// A terminal that is not the program's controlling one (su -c, setsid): it has no foreground to
// wait for, and the editor takes it at once.
TEST(Baslangic, DenetlemeyenTerminal)
{
    DUZENLEYICI_GEREK();
    Baslangic b;
    b.denetimsiz = true;
    Kisi kisi(b);
    kisi.istemi_bekle(1);
    kisi.yaz("+ 2 3\r");
    kisi.bekle("Cevap: 5");
    kisi.yaz("e\r");
    EXPECT_EQ(kisi.bitisini_bekle(), 0) << kisi.kuyruk();
    EXPECT_TRUE(kisi.ayni_kipler());
}

// Terminals whose descriptions give few of the keys the editor binds (vt100: the cursor keys alone,
// in their SS3 form) or all of them in forms of their own (aixterm's Delete, ESC [ P): the editor
// starts, and each key does its job.
TEST(Baslangic, AzTusluTerminaller)
{
    DUZENLEYICI_GEREK();
    const struct {
        const char *term, *tuslar, *cevap;
    } durumlar[] = {
        {"vt100", "+ 12\x1bOD3\r4\r", "Cevap: 136"},
        {"aixterm", "+ 123\x1b[D\x1b[P 4\r", "Cevap: 16"},
        {"aixterm", "+ 12\x1b[D\x1b[D\x1b[C3\r4\r", "Cevap: 136"},
    };
    for (const auto &d : durumlar) {
        if (std::system(("infocmp "s + d.term + " >/dev/null 2>&1").c_str()) != 0) {
            std::printf("no terminfo for %s here (Debian: ncurses-term), not tried\n", d.term);
            continue;
        }
        Baslangic b;
        b.term = d.term;
        Kisi kisi(b);
        kisi.istemi_bekle(1);
        kisi.duzenleyiciyi_bekle();
        kisi.yaz(d.tuslar);
        kisi.bekle(d.cevap);
        kisi.istemi_bekle(2);
        kisi.duzenleyiciyi_bekle(); // Ctrl-D is the editor's, not the terminal's between two lines
        kisi.yaz("\x04");
        EXPECT_EQ(kisi.bitisini_bekle(), 0) << d.term << "; the screen's end:\n" << kisi.kuyruk();
        EXPECT_TRUE(kisi.ayni_kipler()) << d.term;
    }
}

// Without EDITRC, the editrc is the one in the user's home: its bindings hold (^W to the line's
// start instead of a word's deletion).
TEST(Baslangic, EvdekiAyarOkunur)
{
    DUZENLEYICI_GEREK();
    if (std::getenv("EDITRC") != nullptr)
        GTEST_SKIP() << "EDITRC is set here, and would be read instead";
    char ev[] = "/tmp/hesap-ev-XXXXXX";
    ASSERT_NE(mkdtemp(ev), nullptr);
    const std::string ayar = ev + "/.editrc"s;
    std::ofstream(ayar) << "bind ^W ed-move-to-beg\n";
    Baslangic b;
    b.ortam = {"HOME="s + ev};
    Kisi kisi(b);
    kisi.istemi_bekle(1);
    kisi.yaz("2 3\x17+ \r");
    kisi.bekle("Cevap: 5");
    kisi.yaz("\x04");
    EXPECT_EQ(kisi.bitisini_bekle(), 0) << kisi.kuyruk();
    unlink(ayar.c_str());
    rmdir(ev);
}

// The bound of the window the editor takes is inclusive: 2^19 cells get it, one row more does not.
TEST(Baslangic, PencereSiniri)
{
    DUZENLEYICI_GEREK();
    for (const unsigned short satir : {512, 513}) {
        Baslangic b;
        b.satirlar = satir;
        b.sutunlar = 1024;
        b.duzenleyicisiz = satir > 512;
        Kisi kisi(b);
        kisi.istemi_bekle(1);
        EXPECT_EQ(kisi.kendi_satirlari(), satir > 512) << satir << " rows";
        kisi.yaz("+ 2 3\r");
        kisi.bekle("Cevap: 5");
        kisi.yaz("\x04");
        EXPECT_EQ(kisi.bitisini_bekle(), 0) << satir << " rows";
    }
}

// The terminal opened again for the keys is closed where the editor is not used: the program then
// holds one descriptor of the terminal fewer than with the editor (a tool it runs under, such as
// memcheck, may hold some of its own).
TEST(Baslangic, KullanilmayanTerminalKapanir)
{
    DUZENLEYICI_GEREK();
    auto terminalde = [](pid_t pid) {
        const std::string dizin = "/proc/" + std::to_string(pid) + "/fd";
        char hedef[256], ilk[256];
        const ssize_t n = readlink((dizin + "/0").c_str(), ilk, sizeof ilk - 1);
        if (n <= 0)
            return -1;
        ilk[n] = '\0';
        int sayi = 0;
        DIR *d = opendir(dizin.c_str());
        for (dirent *e = d != nullptr ? readdir(d) : nullptr; e != nullptr; e = readdir(d)) {
            const ssize_t k = readlink((dizin + "/" + e->d_name).c_str(), hedef, sizeof hedef - 1);
            if (k > 0 && std::string(hedef, static_cast<std::size_t>(k)) == ilk)
                ++sayi;
        }
        if (d != nullptr)
            closedir(d);
        return sayi;
    };
    int sayilar[2] = {};
    for (const int dumb : {0, 1}) {
        Baslangic b;
        b.term = dumb != 0 ? "dumb" : "xterm";
        Kisi kisi(b);
        kisi.istemi_bekle(1);
        kisi.sessizligi_bekle();
        sayilar[dumb] = terminalde(kisi.program());
        if (sayilar[dumb] < 0)
            GTEST_SKIP() << "no /proc to read the program's descriptors from";
        kisi.yaz("\x04");
        EXPECT_EQ(kisi.bitisini_bekle(), 0) << b.term;
    }
    EXPECT_EQ(sayilar[1], sayilar[0] - 1) << "descriptors of the terminal with the editor and with TERM=dumb";
}

} // namespace
