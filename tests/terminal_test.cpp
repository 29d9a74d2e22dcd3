// SPDX-License-Identifier: MIT
// The program as a person meets it: on a pseudo-terminal that is its controlling terminal, typed
// into only after the prompt it answers is on the screen.  Built with WINE, it is hesap.exe in
// Wine's console on that terminal.
#include "kisi.h"
#include "ortak.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

// On a terminal an end of input is one keystroke, and the terminal would go on reading after it:
// the end typed at a number read must still end the program at the next key read.
TEST(Terminal, GirdiSonuBirKezYeter)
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
    const std::string yazilan = "+\n2\n\x04"; // the last byte is the terminal's end-of-input key
    ASSERT_EQ(write(ana, yazilan.data(), yazilan.size()), static_cast<ssize_t>(yazilan.size()));
    const Kosu k = calistir(uc, NOKTA);
    EXPECT_EQ(k.cikti, oturum({iki(cevap("2"))}));
    EXPECT_EQ(k.durum, 0);
    close(uc);
    close(ana);
}

// The short session several tests need: 2 + 3 typed at the first prompt, after a pause where one
// is given, its answer awaited, then Ctrl-D after the same pause; the run must end with status 0.
void iki_arti_uc(Kisi &kisi, std::chrono::milliseconds ara = 0ms)
{
    kisi.istemi_bekle(1);
    std::this_thread::sleep_for(ara);
    kisi.yaz("+ 2 3\r");
    kisi.istemi_bekle(2);
    std::this_thread::sleep_for(ara);
    kisi.yaz("\x04");
    EXPECT_EQ(kisi.bitisini_bekle(), 0);
    EXPECT_NE(kisi.ekran().find("Cevap: 5\r"), std::string::npos) << kisi.kuyruk();
}

// Line editing: a line is edited before the dialogue reads it, and earlier lines come back.
TEST(Duzenleme, OkTuslariVeGecmis)
{
    DUZENLEYICI_GEREK();
    for (const int yerel : {NOKTA, UTF8}) {
        Baslangic b;
        b.yerel = yerel;
        Kisi kisi(b);
        kisi.istemi_bekle(1);
        kisi.yaz("+ 12\x1b[D3\r"); // 12, a left arrow, 3: the number 132
        kisi.yaz("4\r");
        kisi.istemi_bekle(2);
        kisi.yaz("\x1b[A\x1b[A\r"); // up twice: "+ 132" again, then a new second number
        kisi.yaz("8\r");
        kisi.istemi_bekle(3);
        kisi.yaz("u 2 1\x01\x0b* 2 21\r"); // Ctrl-A, Ctrl-K: the line replaced
        kisi.istemi_bekle(4);
        kisi.yaz("\x04"); // Ctrl-D on an empty line ends the input
        EXPECT_EQ(kisi.bitisini_bekle(), 0) << yerel_adi(yerel);
        EXPECT_NE(kisi.ekran().find("Cevap: 136"), std::string::npos) << kisi.ekran();
        EXPECT_NE(kisi.ekran().find("Cevap: 140"), std::string::npos) << kisi.ekran();
        EXPECT_NE(kisi.ekran().find("Cevap: 42"), std::string::npos) << kisi.ekran();
        EXPECT_TRUE(kisi.ayni_kipler()) << yerel_adi(yerel);
    }
}

// A line longer than the input stream's buffer and than the terminal's own 4095 bytes is read
// whole.
TEST(Duzenleme, UzunSatirButunOkunur)
{
    DUZENLEYICI_GEREK();
    Kisi kisi;
    kisi.istemi_bekle(1);
    kisi.yaz("+ " + std::string(12000, '0') + "2 3\r");
    kisi.istemi_bekle(2);
    kisi.yaz("\x04");
    EXPECT_EQ(kisi.bitisini_bekle(), 0);
    EXPECT_NE(kisi.ekran().find("Cevap: 5\r"), std::string::npos) << kisi.kuyruk();
}

// Ctrl-D on an empty line leaves the cursor at the start of the empty line below the question,
// where the shell's prompt then comes: nothing is drawn for it.
TEST(Duzenleme, CtrlDIzBirakmaz)
{
    DUZENLEYICI_GEREK();
    Kisi kisi;
    kisi.istemi_bekle(1);
    kisi.yaz("\x04");
    EXPECT_EQ(kisi.bitisini_bekle(), 0);
    const std::string istem = "İçin:H) \r\n";
    const std::size_t yer = kisi.ekran().rfind(istem);
    ASSERT_NE(yer, std::string::npos) << kisi.kuyruk();
    EXPECT_EQ(testing::PrintToString(kisi.ekran().substr(yer + istem.size())), testing::PrintToString(""s));
}

// Ctrl-C ends the program as it always has, and the terminal is left as it was found.
TEST(Duzenleme, CtrlCTerminaliBirakir)
{
#ifdef WINE
    GTEST_SKIP() << "a pseudo-terminal is no Windows console";
#endif
    Kisi kisi;
    kisi.istemi_bekle(1);
    kisi.yaz("+ 2");
    std::this_thread::sleep_for(100ms);
    kisi.yaz("\x03");
    EXPECT_EQ(kisi.bitisini_bekle(), 128 + SIGINT);
    EXPECT_TRUE(kisi.ayni_kipler());
}

// Tab completes nothing: it is a blank between the key and the numbers, as on a pipe, even with a
// file in the current folder named like what is typed.
TEST(Duzenleme, TabTamamlamaz)
{
    DUZENLEYICI_GEREK();
    char dizin[] = "/tmp/hesap-tab-XXXXXX";
    ASSERT_NE(mkdtemp(dizin), nullptr);
    const std::string dosya = dizin + "/23"s;
    close(open(dosya.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
    Baslangic b;
    b.dizin = dizin;
    Kisi kisi(b);
    kisi.istemi_bekle(1);
    kisi.yaz("+\t2\t3\r");
    kisi.istemi_bekle(2);
    kisi.yaz("+ 2\t 3\r");
    kisi.istemi_bekle(3);
    kisi.yaz("e\r");
    EXPECT_EQ(kisi.bitisini_bekle(), 0);
    unlink(dosya.c_str());
    rmdir(dizin);
    const std::string &ekran = kisi.ekran();
    const std::size_t ilk = ekran.find("Cevap: 5\r");
    EXPECT_NE(ilk, std::string::npos) << kisi.kuyruk();
    EXPECT_NE(ekran.find("Cevap: 5\r", ilk + 1), std::string::npos) << kisi.kuyruk();
}

// Ctrl-Z where the program leads its terminal's session: there is no shell to stop to, so the line
// goes on, and no key typed is lost.
TEST(Duzenleme, CtrlZOturumLideriyken)
{
    DUZENLEYICI_GEREK();
    Kisi kisi;
    kisi.istemi_bekle(1);
    kisi.yaz("+ 2");
    kisi.bekle("+ 2");
    kisi.yaz("\x1a");
    kisi.bekle("+ 2", 2); // not stopped: the line drawn again, under the question
    kisi.yaz("1 3\r");
    kisi.bekle("Cevap: 24\r"); // the question drawn again was an operation prompt too
    kisi.yaz("\x04");
    EXPECT_EQ(kisi.bitisini_bekle(), 0);
    EXPECT_NE(kisi.ekran().find("Cevap: 24"), std::string::npos) << kisi.kuyruk();
    EXPECT_TRUE(kisi.ayni_kipler());
}

// Stopped and continued while a line is typed, again and again, by Ctrl-Z and by signals from
// outside: each stop gives the terminal back, each continue takes the line up where it was, and
// every answer arrives.  A handler that used stdio deadlocked here about once in 40 stops.
TEST(Duzenleme, DurupSurdukceSatirKalir)
{
    DUZENLEYICI_GEREK();
    Baslangic b;
    b.kip = Baslangic::IS;
    Kisi kisi(b);
    kisi.istemi_bekle(1);
    constexpr int tur = 60;
    for (int i = 1; i <= tur; ++i) {
        // Keys typed before the editor reads are the terminal's, and Ctrl-Z discards them: a
        // person types once the editor has the terminal, and stops once the line shows.
        const std::string satir = "+ " + std::to_string(i);
        const std::size_t gorulen = kisi.gorulme(satir);
        kisi.yaz(satir);
        kisi.bekle(satir, gorulen + 1);
        if (i % 2 == 0)
            kisi.yaz("\x1a");
        else
            kill(kisi.program(), SIGTSTP);
        kisi.durusu_bekle();
        kill(kisi.program(), SIGCONT);
        kisi.bekle(satir, gorulen + 2); // continued, the line drawn again: a person types on
        if (i % 3 == 0)
            kill(kisi.program(), SIGCONT); // and a continue that finds it running
        kisi.yaz("0 1\r");
        kisi.bekle("Cevap: " + std::to_string(i * 10 + 1) + "\r"); // the questions drawn again are prompts too
        if (testing::Test::HasFailure())
            break;
    }
    kisi.yaz("e\r");
    EXPECT_EQ(kisi.bitisini_bekle(), 0);
    EXPECT_EQ(kisi.duruslar(), std::string(tur, 'D')) << "each stop, and whether it gave the terminal back";
    for (int i = 1; i <= tur; ++i)
        EXPECT_NE(kisi.ekran().find("Cevap: " + std::to_string(i * 10 + 1) + "\r"), std::string::npos)
            << "answer " << i * 10 + 1 << " missing; the screen's end:\n"
            << kisi.kuyruk();
}

// A signal sent to the program alone ends the program alone: its shell goes on.
TEST(Duzenleme, SinyalYalnizcaProgramiBitirir)
{
    DUZENLEYICI_GEREK();
    Baslangic b;
    b.kip = Baslangic::KABUK;
    Kisi kisi(b);
    kisi.istemi_bekle(1);
    pid_t program = -1;
    std::ifstream(std::string("/proc/") + std::to_string(kisi.ebeveyn()) + "/task/" + std::to_string(kisi.ebeveyn()) +
                  "/children") >>
        program;
    ASSERT_GT(program, 0);
    kill(program, SIGTERM);
    kisi.bekle("after=" + std::to_string(128 + SIGTERM));
    EXPECT_EQ(kisi.bitisini_bekle(), 0);
    EXPECT_TRUE(kisi.ayni_kipler());
}

// A resize while a line longer than the new width is typed: the editor learns the new width and
// draws the line anew at once, so that the screen shows what will be read.
TEST(Duzenleme, BoyutDegisinceSatirYenidenCizilir)
{
    DUZENLEYICI_GEREK();
    Kisi kisi;
    kisi.boyutla(80);
    kisi.istemi_bekle(1);
    const std::string sayi = "0,123456789012345678901234567890123456789012345678901234567890";
    kisi.yaz("* 2 " + sayi);
    kisi.bekle(sayi);
    kisi.boyutla(30);
    kisi.bekle(sayi.substr(40), 2); // the line's end, drawn again in the narrower screen
    kisi.yaz("\r");
    kisi.istemi_bekle(2);
    kisi.yaz("\x04");
    EXPECT_EQ(kisi.bitisini_bekle(), 0);
    EXPECT_NE(kisi.ekran().find("Cevap: 0,246914"), std::string::npos) << kisi.kuyruk();
}

// The sequence of answers and rejections a run printed, which the terminal's echo leaves alone.
std::vector<std::string> sonuclar(const std::string &ekran)
{
    std::vector<std::string> v;
    for (std::size_t i = 0; i < ekran.size(); ++i) {
        if (ekran.compare(i, YANLIS.size(), YANLIS) == 0) {
            v.push_back(YANLIS);
        } else if (ekran.compare(i, 8, "Cevap: ") == 0) {
            const std::size_t son = ekran.find_first_of("\r\n", i);
            v.push_back(ekran.substr(i, son - i));
        }
    }
    return v;
}

// Keys typed at the first prompt, as a person types them or a paste gives them, and the bytes the
// dialogue must read from them.
struct Yazilan {
    std::string tuslar, okunan;
};

// Each line typed and Enter: the terminal shows the answers and rejections that the bytes it must
// give the dialogue give through a pipe (whose output is read up to beklenen bytes); nerede names
// the case where one fails.
void okunan_boruyla_ayni(const std::vector<Yazilan> &durumlar, const Baslangic &b = {},
                         std::size_t beklenen = BIRKAC_GECIS, const std::string &nerede = "")
{
    for (const Yazilan &d : durumlar) {
        const std::string ad = nerede + testing::PrintToString(d.tuslar);
        const Kosu boru = calistir(d.okunan + "\n", b.yerel, {}, beklenen);
        Kisi kisi(b);
        kisi.istemi_bekle(1);
        kisi.yaz(d.tuslar + "\r");
        std::size_t istemler = 0;
        for (std::size_t i = boru.cikti.find(ISTEM); i != std::string::npos; i = boru.cikti.find(ISTEM, i + 1))
            ++istemler;
        kisi.istemi_bekle(istemler);
        kisi.yaz("\x04");
        EXPECT_EQ(kisi.bitisini_bekle(), 0) << ad;
        EXPECT_EQ(sonuclar(kisi.ekran()), sonuclar(boru.cikti)) << ad << "\nthe screen's end:\n" << kisi.kuyruk();
    }
}

// The bytes typed reach the dialogue unchanged, whatever locale the program took for its numbers
// and whatever the terminal's encoding: exactly as the same bytes through a pipe.
TEST(Duzenleme, YazilanBaytlarDegismez)
{
#ifdef WINE
    GTEST_SKIP() << "a pseudo-terminal is no Windows console";
#endif
    const char *iso = "tr_TR.ISO-8859-9";
    std::string yukaridakiler; // every byte above ASCII
    for (int b = 0x80; b < 0x100; ++b)
        yukaridakiler += static_cast<char>(b);
    const struct {
        int yerel;
        const char *terminal_yereli;
        std::string satir;
    } durumlar[] = {
        {ISO, "C.UTF-8", "+ 1ş2 7"}, // "Turkish" as ISO-8859-9, typed at a UTF-8 terminal
        {ISO, "C.UTF-8", "+ 2 İ3"},
        {UTF8, "C.UTF-8", "+ 2 ş3"},
        {NOKTA, "C.UTF-8", "+ 2 ş3"},
        {NOKTA, nullptr, "+ 2 ş3"}, // no encoding known: the terminal as it is
        {UTF8, nullptr, "* 1,5 ğ2"},
        {ISO, iso, "* 3 "s + '\x9b' + "2 5"}, // a one-byte terminal: C1 bytes, libedit's meta keys
        {ISO, iso, "* 3 "s + '\x85' + "2 5"},
        {ISO, iso, "+ 1 " + yukaridakiler + " 2"},
    };
    for (const auto &d : durumlar) {
        Baslangic b;
        b.yerel = d.yerel;
        b.terminal_yereli = d.terminal_yereli;
        const std::string nerede = std::string(yerel_adi(d.yerel)) + ", terminal " +
                                   (d.terminal_yereli != nullptr ? d.terminal_yereli : "C") + ": ";
        okunan_boruyla_ayni({{d.satir, d.satir}}, b, 1u << 16, nerede); // a rejection for each of 128 bytes
    }
}

// A byte that is not UTF-8 at a UTF-8 terminal (a paste of another encoding's text) is left out,
// and nothing else: the byte that broke a character begun is a key of its own.
TEST(Duzenleme, BozukKarakterYalnizKendisiAtlanir)
{
    DUZENLEYICI_GEREK();
    okunan_boruyla_ayni({
        {"* 1 \xC3"
         "2 3",
         "* 1 2 3"},
        {"+ 1 2\xC3", "+ 1 2"}, // the Enter after it
        {"+ 1 \xE2\x82"
         "2 3",
         "+ 1 2 3"},
        {"+ 1 \xFF"
         "2 3",
         "+ 1 2 3"},
        {"+ 4 12\xC3\x1b[D3", "+ 4 132"}, // an escape sequence after it still moves the cursor
    });
}

// Keys that mean nothing in a line of numbers (function keys, Page Up, Insert, keys with Ctrl) are
// taken whole and left out; the cursor keys still move.
TEST(Duzenleme, AnlamsizTuslarSatiraGirmez)
{
    DUZENLEYICI_GEREK();
    std::vector<Yazilan> durumlar;
    for (const char *tus :
         {"\x1b[15~", "\x1b[24~", "\x1b[5~", "\x1b[6~", "\x1b[2~", "\x1bOP", "\x1b[1;5C", "\x1b[1;2A"})
        durumlar.push_back({"+ 1 2"s + tus + "3", "+ 1 23"});
    durumlar.push_back({"+ 1 2\x1b[D3", "+ 1 32"});
    durumlar.push_back({"+ 1 2\x1b[H3", "3+ 1 2"});
    // Home and End as tmux, screen, PuTTY and rxvt send them, whatever TERM names
    for (const char *bas : {"\x1b[1~", "\x1b[7~"})
        durumlar.push_back({"+ 1 2"s + bas + "3", "3+ 1 2"});
    for (const char *son : {"\x1b[4~", "\x1b[8~"})
        durumlar.push_back({"+ 1 2\x1b[D\x1b[D"s + son + "3", "+ 1 23"});
    okunan_boruyla_ayni(durumlar);
}

// A paste wrapped in bracketed paste's markers reaches the line without them, unchanged, also
// where a marker falls across the editor's reads.
TEST(Duzenleme, YapistirmaIsaretleriAtlanir)
{
    DUZENLEYICI_GEREK();
    const std::string uzun = "+ " + std::string(250, '0') + "1 2";
    okunan_boruyla_ayni({
        {"\x1b[200~+ 5 6\x1b[201~", "+ 5 6"},
        {"+ 5 \x1b[200~6\x1b[201~", "+ 5 6"},
        {"\x1b[200~" + uzun + "\x1b[201~", uzun},
    });
}

// What Ctrl-U, Ctrl-W or vi's x took comes back whole with Ctrl-Y, u or p.
TEST(Duzenleme, KesilenGeriGelir)
{
    DUZENLEYICI_GEREK();
    okunan_boruyla_ayni({
        {"+ 3 4\x15\x19", "+ 3 4"},
        {"+ 3 45\x17\x19", "+ 3 45"},
        {"+ 3 45\x01\x0b\x19", "+ 3 45"},
    });
    char yol[] = "/tmp/hesap-editrc-XXXXXX";
    const int fd = mkstemp(yol);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "bind -v\n", 8), 8);
    close(fd);
    Baslangic vi;
    vi.ortam = {"EDITRC="s + yol};
    okunan_boruyla_ayni(
        {
            {"+ 3 45\x1bxu", "+ 3 45"},
            {"+ 3 45\x1bxp", "+ 3 45"},
            {"+ 3 456\x1b"
             "0wwdwu",
             "+ 3 456"},
        },
        vi);
    unlink(yol);
}

// Every signal that ends the program while a line is typed leaves the terminal as it was found, and
// ends the program by that signal, as Ctrl-C does.
TEST(Duzenleme, SonlandiranSinyalTerminaliBirakir)
{
    DUZENLEYICI_GEREK();
    std::vector<int> sinyaller = {SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGTERM};
#if !defined(CALISTIRICI)
    // (qemu-user maps the real-time signals to others of its own; valgrind keeps the last for itself)
    for (const int s : {SIGRTMIN, SIGRTMIN + 3})
        sinyaller.push_back(s);
#if !defined(SARMALAYICI)
    sinyaller.push_back(SIGRTMAX);
#endif
#endif
    for (const int sinyal : sinyaller) {
        Kisi kisi;
        kisi.istemi_bekle(1);
        kisi.yaz("+ 2");
        kisi.bekle("+ 2");
        kisi.duzenleyiciyi_bekle();
        kill(kisi.program(), sinyal);
        EXPECT_EQ(kisi.bitisini_bekle(), 128 + sinyal) << strsignal(sinyal);
        EXPECT_TRUE(kisi.ayni_kipler()) << strsignal(sinyal);
    }
}

// Faults of the terminal at its read, put there by the fault library: an interrupted read is
// tried again and loses nothing; a read error ends the run with status 1 and its message, with
// nothing computed from what was typed before it.
TEST(Duzenleme, OkumaArizalari)
{
    DUZENLEYICI_GEREK();
    if (arizali("").empty())
        GTEST_SKIP() << "no fault library: Linux only, and nothing comes before AddressSanitizer or memcheck";
    {
        Baslangic b;
        b.ortam = arizali("read:tty:1:1:EINTR");
        Kisi kisi(b);
        iki_arti_uc(kisi);
    }
    {
        Baslangic b;
        // from the third read on: the second line's, whether the first was there at once or waited for
        b.ortam = arizali("read:tty:3:0:EIO");
        Kisi kisi(b);
        kisi.istemi_bekle(1);
        kisi.yaz("+ 5\r");
        kisi.bekle("2.Sayıyı Girin.");
        kisi.duzenleyicisiz(); // the failing read may come before the keys, and the run end
        kisi.yaz("3\r");
        EXPECT_EQ(kisi.bitisini_bekle(), 1);
        EXPECT_NE(kisi.ekran().find("2.Sayıyı Girin."), std::string::npos) << kisi.kuyruk();
        EXPECT_EQ(kisi.ekran().find("Cevap"), std::string::npos) << kisi.kuyruk();
        EXPECT_NE(kisi.ekran().find("hesap: standart girdi okunamadı"), std::string::npos) << kisi.kuyruk();
        EXPECT_TRUE(kisi.ayni_kipler());
    }
}

// Output that can no longer be written, at a terminal too, ends the run at the next read: nobody
// would see the question the editor would wait to have answered.
TEST(Duzenleme, YazilamayanCiktiBeklemez)
{
    DUZENLEYICI_GEREK();
    if (arizali("").empty())
        GTEST_SKIP() << "no fault library: Linux only, and nothing comes before AddressSanitizer or memcheck";
    Baslangic b;
    b.ortam = arizali("write:1:2:0:EIO"); // the banner and the first question reach the screen
    Kisi kisi(b);
    kisi.istemi_bekle(1);
    kisi.yaz("+ 5\r");
    EXPECT_EQ(kisi.bitisini_bekle(), 1);
    EXPECT_NE(kisi.ekran().find("hesap: standart çıktıya yazılamadı"), std::string::npos) << kisi.kuyruk();
    EXPECT_TRUE(kisi.ayni_kipler());
}

// A terminal left non-blocking by another process is waited for, as a pipe is, without spinning.
TEST(Duzenleme, BeklemeyenTerminalBeklenir)
{
    KENDI_AKISI_GEREK("ends the run at a non-blocking descriptor");
#ifdef WINE
    GTEST_SKIP() << "a pseudo-terminal is no Windows console";
#endif
    Baslangic b;
    b.bloklamasiz = true;
    Kisi kisi(b);
    iki_arti_uc(kisi, 500ms);
    EXPECT_LT(kisi.islemci(), 0.5) << "seconds of CPU over a second of waiting";
}

// A hang-up with SIGHUP ignored: the terminal is gone, which is a failure, not an end, whether it
// comes while the program waits for a key, in the middle of a line or at a number, with the
// editor or without it; the program says so and does not spin on it.
TEST(Duzenleme, KapananTerminal)
{
#ifdef WINE
    GTEST_SKIP() << "a pseudo-terminal is no Windows console";
#endif
    for (const char *terminal_yereli : {"C.UTF-8", static_cast<const char *>(nullptr)}) {
        for (const char *yazilan : {"", "+ 5", "+ 5\r"}) {
#if defined(HESAP_AKIS_TASINABILIR)
            // stopped before its read, the C library's own read finds the hang-up as an end (0)
            if (*yazilan == '\0')
                continue;
#endif
            const std::string ad = std::string(terminal_yereli != nullptr ? "editor" : "no editor") +
                                   ", typed: " + testing::PrintToString(std::string(yazilan));
            Baslangic b;
            b.terminal_yereli = terminal_yereli;
            b.sighup_yok = true;
            b.hata_boruya = true;
            Kisi kisi(b);
            kisi.istemi_bekle(1);
            kisi.yaz(yazilan);
            if (*yazilan != '\0')
                kisi.bekle(std::strchr(yazilan, '\r') != nullptr ? "2.Sayıyı Girin." : yazilan);
            if (*yazilan == '\0')
                kill(kisi.program(), SIGSTOP); // the hang-up comes before the read, which then reads 0
            kisi.kapat();
            if (*yazilan == '\0')
                kill(kisi.program(), SIGCONT);
            EXPECT_EQ(kisi.bitisini_bekle(), 1) << ad;
            // the terminal gone takes both ends: where the editor was writing, the write fails first
            const std::string hata = kisi.hata();
            EXPECT_TRUE(hata == GIRDI_HATASI || hata == CIKTI_HATASI) << ad << ": " << hata;
            EXPECT_LT(kisi.islemci(), 1.0) << "seconds of CPU; " << ad;
        }
    }
}

// A job in the background leaves the shell's terminal alone.  One that ignores SIGTTIN and
// SIGTTOU (trap '' TTIN TTOU; hesap &) cannot read it, which is a read error at once; one that
// ignores only SIGTTOU, or neither, is stopped at its first read, before it could set the editor's
// modes, which stay the shell's.
TEST(Duzenleme, ArkadakiIsTerminaleDokunmaz)
{
    DUZENLEYICI_GEREK();
    {
        Baslangic b;
        b.kip = Baslangic::ARKA;
        b.ttin_yok = b.ttou_yok = true;
        b.hata_boruya = true;
        Kisi kisi(b);
        EXPECT_EQ(kisi.bitisini_bekle(), 1);
        EXPECT_EQ(kisi.hata(), GIRDI_HATASI);
        EXPECT_TRUE(kisi.ayni_kipler());
    }
    for (const bool ttou_yok : {true, false}) {
        Baslangic b;
        b.kip = Baslangic::ARKA;
        b.ttou_yok = ttou_yok;
        Kisi kisi(b);
        kisi.durusu_bekle();
        EXPECT_EQ(kisi.duruslar(), "D") << "SIGTTOU ignored: " << ttou_yok;
        EXPECT_TRUE(kisi.ayni_kipler()) << "SIGTTOU ignored: " << ttou_yok;
    }
}

// Keys typed while the job waits in the background, stopped at its read, are read once it is
// brought to the foreground (fg), as they were typed, with nothing before them.
TEST(Duzenleme, ArkadayakenYazilanlarOndeOkunur)
{
    DUZENLEYICI_GEREK();
    Baslangic b;
    b.kip = Baslangic::ARKA;
    b.duzenleyicisiz = true; // the terminal is the shell's while the job is stopped
    Kisi kisi(b);
    kisi.durusu_bekle();
    kisi.yaz("+ 2 3\r");
    kisi.one_al();
    kisi.bekle("Cevap: 5");
    kisi.istemi_bekle(2);
    kisi.duzenleyiciyi_bekle();
    kisi.yaz("* 4 5\r");
    kisi.bekle("Cevap: 20");
    kisi.istemi_bekle(3);
    kisi.duzenleyiciyi_bekle();
    kisi.yaz("\x04");
    EXPECT_EQ(kisi.bitisini_bekle(), 0) << kisi.kuyruk();
    EXPECT_EQ(kisi.gorulme("Cevap:"), 2U) << kisi.kuyruk();
    EXPECT_EQ(kisi.gorulme(YANLIS), 0U) << kisi.kuyruk();
}

// An editrc that is not a regular file is not read: a FIFO nobody writes to would hold the start.
TEST(Duzenleme, DosyaOlmayanAyarOkunmaz)
{
    DUZENLEYICI_GEREK();
    char dizin[] = "/tmp/hesap-fifo-XXXXXX";
    ASSERT_NE(mkdtemp(dizin), nullptr);
    const std::string fifo = dizin + "/editrc"s;
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string &yol : {fifo, std::string(dizin)}) {
        Baslangic b;
        b.ortam = {"EDITRC=" + yol};
        Kisi kisi(b);
        iki_arti_uc(kisi);
    }
    unlink(fifo.c_str());
    rmdir(dizin);
}

// A window far larger than any screen (a terminal that reports nonsense) costs no more memory than
// an ordinary one, at the start or after a resize: the run answers within an address space an
// ordinary run needs.
TEST(Duzenleme, AsiriPencereBellekYemez)
{
    DUZENLEYICI_GEREK();
#if defined(__SANITIZE_ADDRESS__) || defined(SARMALAYICI) || defined(CALISTIRICI)
    GTEST_SKIP() << "memcheck, AddressSanitizer and qemu need more address space than the limit";
#endif
    {
        Baslangic b;
        b.satirlar = b.sutunlar = 8000;
        b.bellek_kb = 60000;
        Kisi kisi(b);
        kisi.duzenleyicisiz(); // the terminal reads this line itself
        iki_arti_uc(kisi);
    }
    {
        Baslangic b;
        b.bellek_kb = 60000;
        Kisi kisi(b);
        kisi.istemi_bekle(1);
        kisi.yaz("+ 2 3\r");
        kisi.istemi_bekle(2);
        kisi.boyutla(8000, 8000); // while the editor waits: it goes on in the size it had
        kisi.yaz("* 2 3\r");
        kisi.istemi_bekle(3);
        kisi.duzenleyicisiz(); // the next line is read by the terminal itself
        kisi.boyutla(80, 24);
        kisi.yaz("+ 1 1\r");
        kisi.istemi_bekle(4);
        kisi.duzenleyiciyi_bekle(); // the editor reads the last line again, in its own modes
        kisi.yaz("\x04");
        EXPECT_EQ(kisi.bitisini_bekle(), 0);
        for (const char *cevap : {"Cevap: 5\r", "Cevap: 6\r", "Cevap: 2\r"})
            EXPECT_NE(kisi.ekran().find(cevap), std::string::npos) << cevap << "\n" << kisi.kuyruk();
    }
}

// Memory running out inside a pasted number is a failure, as on a pipe: status 1 and the memory
// message, nothing computed from the part of the line the editor could keep.
TEST(Duzenleme, YapistirilanSayidaBellekBiter)
{
    DUZENLEYICI_GEREK();
#if defined(__SANITIZE_ADDRESS__) || defined(SARMALAYICI) || defined(CALISTIRICI)
    GTEST_SKIP() << "memcheck, AddressSanitizer and qemu need more address space than the limit";
#endif
    Baslangic b;
    b.bellek_kb = 30000;
    Kisi kisi(b);
    kisi.istemi_bekle(1);
    kisi.yaz("+\r");
    kisi.bekle("1.Sayıyı Girin.");
    kisi.yaz(std::string(2000000, '7') + "\r2\r");
    EXPECT_EQ(kisi.bitisini_bekle(), 1);
    EXPECT_NE(kisi.ekran().find("hesap: sayıyı okumaya bellek yetmedi"), std::string::npos) << kisi.kuyruk();
    EXPECT_EQ(kisi.ekran().find("2.Sayıyı"), std::string::npos) << kisi.kuyruk();
}

// An unknown TERM, or one that cannot move the cursor (dumb): nothing of the terminal library's
// own is printed, and the terminal reads every key itself, an arrow key's bytes as they are.
TEST(Duzenleme, BilinmeyenTerminal)
{
#ifdef WINE
    GTEST_SKIP() << "a pseudo-terminal is no Windows console";
#endif
    for (const char *term : {"hesap-bilinmeyen-terminal", "dumb"}) {
        Baslangic b;
        b.term = term;
        {
            Kisi kisi(b);
            iki_arti_uc(kisi);
            EXPECT_EQ(kisi.ekran().rfind("ZQ " HESAP_ETIKET, 0), 0u) << term << "\n" << kisi.kuyruk();
        }
        Kisi kisi(b);
        kisi.istemi_bekle(1);
        std::this_thread::sleep_for(200ms); // an editor would have the terminal by now
        kisi.yaz("* 12\x1b[D3 2\r");
        kisi.bekle(YANLIS);
        kisi.yaz("\x04");
        EXPECT_EQ(kisi.bitisini_bekle(), 0) << term;
        EXPECT_EQ(sonuclar(kisi.ekran()), sonuclar(calistir("* 12\x1b[D3 2\n", UTF8).cikti)) << term << "\n"
                                                                                             << kisi.kuyruk();
    }
}

#if defined(HESAP_EKRAN)
// The row the cursor is on and the one above it, as the screen shows them.
bool soru_ve_satir(const Ekran &e, const std::string &soru, const std::string &satir)
{
    const int r = e.imlec_satiri();
    return r > 0 && e.satir(r - 1) == soru && e.satir(r) == satir && e.imlec_sutunu() == static_cast<int>(satir.size());
}
#endif

// Ctrl-L at the first question, and in the middle of a number, clears the screen and draws the
// question again above the line, which goes on where it was.
TEST(Ekran, CtrlLSoruyuYenidenYazar)
{
    DUZENLEYICI_GEREK();
    EKRAN_GEREK();
#if defined(HESAP_EKRAN)
    Kisi kisi;
    kisi.istemi_bekle(1);
    kisi.yaz("+\x0c"); // the first question, too
    EXPECT_TRUE(kisi.gorunene_dek([](const Ekran &e) {
        return e.imlec_satiri() == 1 &&
               soru_ve_satir(e, "Yapmak istediğiniz İşlemi Girin.(Çıkış için:E,Yardım İçin:H)", "+");
    })) << kisi.gorunen().goruntu();
    kisi.yaz("\r");
    kisi.bekle("1.Sayıyı Girin.");
    kisi.yaz("2,5");
    kisi.bekle("2,5");
    kisi.yaz("\x0c");
    EXPECT_TRUE(kisi.gorunene_dek([](const Ekran &e) {
        return e.imlec_satiri() == 1 && soru_ve_satir(e, "1.Sayıyı Girin.", "2,5");
    })) << kisi.gorunen().goruntu();
    kisi.yaz("1\r3\r");
    kisi.istemi_bekle(3); // the first question was drawn twice
    kisi.yaz("\x04");
    EXPECT_EQ(kisi.bitisini_bekle(), 0);
    EXPECT_NE(kisi.ekran().find("Cevap: 5,51\r"), std::string::npos) << kisi.kuyruk();
#endif
}

// Stopped with Ctrl-Z in the middle of a number, the shell's lines written meanwhile, then fg: the
// question is drawn again above the line, which goes on where it was.
TEST(Ekran, FgSoruyuYenidenYazar)
{
    DUZENLEYICI_GEREK();
    EKRAN_GEREK();
#if defined(HESAP_EKRAN)
    Baslangic b;
    b.kip = Baslangic::IS;
    Kisi kisi(b);
    kisi.istemi_bekle(1);
    kisi.yaz("+ 1\r");
    kisi.bekle("2.Sayıyı Girin.");
    kisi.yaz("2,5");
    kisi.bekle("2,5");
    kisi.yaz("\x1a");
    kisi.durusu_bekle();
    kisi.baska_yazar("\r\n[1]+  Stopped                 hesap\r\n$ fg\r\nhesap\r\n");
    kill(kisi.program(), SIGCONT);
    EXPECT_TRUE(kisi.gorunene_dek([](const Ekran &e) {
        return soru_ve_satir(e, "2.Sayıyı Girin.", "2,5") && e.satir(e.imlec_satiri() - 2) == "hesap";
    })) << kisi.gorunen().goruntu();
    kisi.yaz("1\r");
    kisi.istemi_bekle(2);
    kisi.yaz("e\r");
    EXPECT_EQ(kisi.bitisini_bekle(), 0);
    EXPECT_NE(kisi.ekran().find("Cevap: 3,51\r"), std::string::npos) << kisi.kuyruk();
#endif
}

// The screen as a terminal shows Wine's console: its control sequences and carriage returns left
// out, the text in order.
std::string ekrandaki_metin(const std::string &ham)
{
    std::string metin;
    for (std::size_t i = 0; i < ham.size(); ++i) {
        if (ham[i] == '\x1b' && i + 1 < ham.size() && ham[i + 1] == '[') {
            for (i += 2; i < ham.size() && (ham[i] < 0x40 || ham[i] > 0x7e); ++i) {
            }
        } else if (ham[i] == '\x1b') {
            ++i;
        } else if (ham[i] != '\r') {
            metin += ham[i];
        }
    }
    return metin;
}

// The Windows build in Wine's console, on a terminal: every text shows as written, Turkish letters
// whole, and the comma works.
TEST(Konsol, TurkceHarflerBozulmaz)
{
#ifndef WINE
    GTEST_SKIP() << "the console of the Windows build";
#endif
    Kisi kisi;
    kisi.istemi_bekle(1);
    kisi.yaz("h\r");
    kisi.istemi_bekle(2);
    kisi.yaz("+ 2,5 1\r");
    kisi.istemi_bekle(3);
    kisi.yaz("e\r");
    EXPECT_EQ(kisi.bitisini_bekle(), 0);
    const std::string metin = ekrandaki_metin(kisi.ekran());
    EXPECT_EQ(metin.find("\xEF\xBF\xBD"), std::string::npos) << metin;
    auto satirlar = [](const std::string &s) {
        std::vector<std::string> v;
        for (std::size_t bas = 0, son; bas < s.size(); bas = son + 1) {
            son = std::min(s.find('\n', bas), s.size());
            std::string satir = s.substr(bas, son - bas);
            satir.erase(satir.find_last_not_of(' ') + 1);
            v.push_back(satir);
        }
        return v;
    };
    const std::vector<std::string> ekran = satirlar(metin);
    for (const std::string &beklenen : satirlar(BASLIK + ISTEM + YARDIM + ISTEM + iki(cevap("3,5")) + ISTEM))
        if (!beklenen.empty()) {
            EXPECT_NE(std::find(ekran.begin(), ekran.end(), beklenen), ekran.end())
                << "not on the screen: " << beklenen << "\nthe screen:\n"
                << metin;
        }
}

// The code pages the console shows before the run and after it (cmd's chcp, on standard error);
// the session given is played meanwhile.
std::pair<std::string, std::string> kod_sayfalari(Baslangic b, const std::function<void(Kisi &)> &oturum)
{
    b.kod_sayfasi = true;
    Kisi kisi(b);
    oturum(kisi);
    kisi.bitisini_bekle();
    const std::string metin = ekrandaki_metin(kisi.ekran()), etiket = "Active code page: ";
    std::vector<std::string> sayfalar;
    for (std::size_t i = metin.find(etiket); i != std::string::npos; i = metin.find(etiket, i + 1)) {
        const std::size_t bas = i + etiket.size();
        sayfalar.push_back(metin.substr(bas, metin.find_first_not_of("0123456789", bas) - bas));
    }
    EXPECT_EQ(sayfalar.size(), 2u) << metin;
    sayfalar.resize(2);
    EXPECT_NE(sayfalar[0], "65001") << "the console is UTF-8 already: nothing to give back";
    return {sayfalar[0], sayfalar[1]};
}

// Ctrl-C at each of the three reads ends the program as Windows ends a console program then:
// with STATUS_CONTROL_C_EXIT (0xC000013A, of which Wine gives the low byte as the exit status),
// nothing more written (no answer from the cells kept, no prompt), and the console's code page
// given back.  The terminal's own interrupt key is off, so that Ctrl-C reaches Wine's console as
// a key, as a Windows console gets it.  Wine drops a Ctrl-C that comes before the console's read
// begins (Windows runs the control handler then, which ends the program the same way), so it is
// typed again until the program ends.
void ctrl_c(Kisi &kisi)
{
    const auto son = Saat::now() + 20s;
    do
        kisi.yaz("\x03");
    while (!kisi.bitti(100ms) && Saat::now() < son);
}

TEST(Konsol, CtrlCProgramiBitirir)
{
#ifndef WINE
    GTEST_SKIP() << "the console of the Windows build";
#endif
    const struct {
        const char *yazilan, *soru;
    } durumlar[] = {
        {"", "Girin.(Çıkış için:E,Yardım İçin:H)"}, {"+\r", "1.Sayıyı Girin."}, {"+ 4\r", "2.Sayıyı Girin."}};
    Baslangic b;
    b.kesme_tusu_yok = true;
    for (const auto &d : durumlar) {
        Kisi kisi(b);
        kisi.istemi_bekle(1);
        kisi.yaz(d.yazilan);
        kisi.bekle(d.soru);
        ctrl_c(kisi);
        EXPECT_EQ(kisi.bitisini_bekle(), 0x3A) << "typed: " << testing::PrintToString(std::string(d.yazilan));
        const std::string metin = ekrandaki_metin(kisi.ekran());
        const std::string sonra = metin.substr(metin.rfind(d.soru) + std::strlen(d.soru));
        EXPECT_EQ(sonra.find_first_not_of(" \n"), std::string::npos) << "written after Ctrl-C: " << sonra;
    }
    const auto [once, sonra] = kod_sayfalari(b, [](Kisi &kisi) {
        kisi.istemi_bekle(1);
        kisi.yaz("+\r");
        kisi.bekle("1.Sayıyı Girin.");
        ctrl_c(kisi);
    });
    EXPECT_EQ(once, sonra) << "the code page after Ctrl-C";
}

// Standard error alone at the console, as in hesap.exe < betik.txt | more after q: the message
// that standard output cannot be written shows its letters, and the code page is given back.
TEST(Konsol, YalnizHataKonsolda)
{
#ifndef WINE
    GTEST_SKIP() << "the console of the Windows build";
#endif
    auto baslangic = [](int girdi, int cikti) {
        Baslangic b;
        b.girdi = girdi;
        b.cikti = cikti;
        b.duzenleyicisiz = true;
        return b;
    };
    int boru[2];
    ASSERT_EQ(pipe2(boru, O_CLOEXEC), 0);
    close(boru[0]); // the reader gone
    const int girdi = dosya("+ 2 3\ne\n");
    {
        Kisi kisi(baslangic(girdi, boru[1]));
        EXPECT_EQ(kisi.bitisini_bekle(), 1);
        // Wine's console may move the cursor over a space instead of writing it
        auto bosluksuz = [](std::string s) {
            s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
            return s;
        };
        const std::string metin = bosluksuz(ekrandaki_metin(kisi.ekran()));
        EXPECT_NE(metin.find(bosluksuz(CIKTI_HATASI)), std::string::npos) << metin;
    }
    lseek(girdi, 0, SEEK_SET);
    const auto [once, sonra] = kod_sayfalari(baslangic(girdi, boru[1]), [](Kisi &) {});
    EXPECT_EQ(once, sonra) << "the code page after the message";
    close(girdi);
    close(boru[1]);
}

} // namespace
