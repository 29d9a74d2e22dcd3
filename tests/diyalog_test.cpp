// SPDX-License-Identifier: MIT
// The calculator run as a person or a script runs it: a standard input in, every byte of standard
// output and standard error and the exit status out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

extern char **environ;

namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
using Saat = std::chrono::steady_clock;

// The program's texts, as the user sees them.
const std::string BASLIK = "ZQ alpha-5 hesap makinesi \n";
const std::string ISTEM = "\nYapmak istediğiniz İşlemi Girin.(Çıkış için:E,Yardım İçin:H) \n";
const std::string SAYI1 = "1.Sayıyı Girin. \n";
const std::string SAYI2 = "2.Sayıyı Girin. \n";
const std::string TABAN = "Sayıyı Girin. \n";
const std::string US = "Üssü Girin. \n";
const std::string SIFIR = "sıfıra bölünemez.";
const std::string YANLIS = "yanlış giriş";
const std::string YARDIM = "\n--- ZQ HESAP MAKİNESİ YARDIM MENÜSÜ ---\n"
                           "+ : Toplama\n"
                           "- : Çıkarma\n"
                           "* : Çarpma\n"
                           "/ : Bölme\n"
                           "u : Üs Alma (Taban ve Üs girilir)\n"
                           "h : Bu yardım menüsünü gösterir\n"
                           "E : Programdan çıkar\n"
                           "---------------------------------------\n";
const std::string CIKTI_HATASI = "hesap: standart çıktıya yazılamadı\n";
const std::string GIRDI_HATASI = "hesap: standart girdi okunamadı\n";
const std::string BELLEK_HATASI = "hesap: sayıyı okumaya bellek yetmedi\n";

std::string cevap(const std::string &sayi) { return "\n Cevap: " + sayi; }
// A two-number pass and a power pass, up to their outcome.
std::string iki(const std::string &sonuc) { return SAYI1 + SAYI2 + sonuc; }
std::string us(const std::string &sonuc) { return TABAN + US + cevap(sonuc); }

// What a run prints: the banner and the first prompt, then each pass's output followed by the
// prompt of the next pass.  A run ended by the exit key or by the end of input prints no more.
std::string oturum(const std::vector<std::string> &gecisler)
{
    std::string s = BASLIK + ISTEM;
    for (const std::string &g : gecisler)
        s += g + ISTEM;
    return s;
}

// The locale the program finds: none of the Turkish ones (it stays in C, with a point), or one
// of the two made for the tests.
enum Yerel { NOKTA = 1, UTF8 = 2, ISO = 4, TURKCE = UTF8 | ISO, HEPSI = NOKTA | TURKCE };

const char *yerel_adi(int y) { return y == NOKTA ? "nokta" : y == UTF8 ? "utf8" : "iso"; }

std::string locpath(int y)
{
    return std::string("LOCPATH=") + YERELLER + (y == NOKTA ? "/bos" : y == UTF8 ? "/utf8" : "/iso");
}

constexpr int KAPALI = -1; // the child gets this descriptor closed
constexpr int BORU = -2;   // the test reads this output through a pipe

// Starts the program with the given descriptors as its 0, 1 and 2 (each closed where KAPALI),
// LOCPATH set for the locale, the rest of the environment as it is, SIGPIPE at its default unless
// it is to be inherited (ignored, as this test program ignores it), and its address space limited
// to bellek_kb where that is not 0.  Built with SARMALAYICI, the program runs under Valgrind's
// memcheck, whose findings change the exit status; built with WINE, it is hesap.exe under Wine.
pid_t baslat(int girdi, int cikti, int hata, int yerel, std::vector<std::string> argumanlar = {},
             bool sigpipe_varsayilan = true, unsigned long bellek_kb = 0)
{
    posix_spawn_file_actions_t eylemler;
    posix_spawn_file_actions_init(&eylemler);
    const int hedefler[] = {girdi, cikti, hata};
    for (int fd = 0; fd < 3; ++fd) {
        if (hedefler[fd] == KAPALI)
            posix_spawn_file_actions_addclose(&eylemler, fd);
        else if (hedefler[fd] != fd)
            posix_spawn_file_actions_adddup2(&eylemler, hedefler[fd], fd);
    }
    posix_spawnattr_t nitelik;
    posix_spawnattr_init(&nitelik);
    sigset_t varsayilan;
    sigemptyset(&varsayilan);
    sigaddset(&varsayilan, SIGPIPE);
    posix_spawnattr_setsigdefault(&nitelik, &varsayilan);
    posix_spawnattr_setflags(&nitelik, sigpipe_varsayilan ? POSIX_SPAWN_SETSIGDEF : 0);

    const std::string yp = locpath(yerel);
    std::vector<char *> ortam;
    for (char **e = environ; *e != nullptr; ++e)
        if (std::strncmp(*e, "LOCPATH=", 8) != 0)
            ortam.push_back(*e);
    ortam.push_back(const_cast<char *>(yp.c_str()));
    ortam.push_back(nullptr);
#if defined(SARMALAYICI) || defined(WINE)
    static_cast<void>(bellek_kb); // the tests that limit it do not run here
#endif
#if defined(SARMALAYICI)
    const char *yol = SARMALAYICI;
    argumanlar.insert(argumanlar.begin(), {yol, "--quiet", "--error-exitcode=99", "--leak-check=full", HESAP});
#elif defined(WINE)
    const char *yol = WINE;
    argumanlar.insert(argumanlar.begin(), {yol, HESAP});
#else
    const char *yol = HESAP;
    argumanlar.insert(argumanlar.begin(), yol);
    const std::string sinir = "ulimit -v " + std::to_string(bellek_kb) + " && exec \"$0\" \"$@\"";
    if (bellek_kb != 0) {
        yol = "/bin/sh";
        argumanlar.insert(argumanlar.begin(), {yol, "-c", sinir});
    }
#endif
    std::vector<char *> argv;
    for (std::string &a : argumanlar)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = -1;
    const int hata_kodu = posix_spawn(&pid, yol, &eylemler, &nitelik, argv.data(), ortam.data());
    posix_spawn_file_actions_destroy(&eylemler);
    posix_spawnattr_destroy(&nitelik);
    EXPECT_EQ(hata_kodu, 0) << std::strerror(hata_kodu);
    return pid;
}

// Waits for the program to end, killing it if it outlives the deadline: a hang fails the test
// instead of stopping the run.  Returns the exit status, or 128 + the signal that ended it.
int bitisi_bekle(pid_t pid, Saat::time_point son)
{
    int w = 0;
    while (waitpid(pid, &w, WNOHANG) == 0) {
        if (Saat::now() > son) {
            ADD_FAILURE() << "the program did not end in time";
            kill(pid, SIGKILL);
            waitpid(pid, &w, 0);
            break;
        }
        usleep(1000);
    }
    return WIFEXITED(w) ? WEXITSTATUS(w) : 128 + WTERMSIG(w);
}

// Reads from fd until it has n bytes, it ends, or the deadline passes.
std::string oku(int fd, std::size_t n, Saat::time_point son)
{
    std::string s;
    char tampon[4096];
    while (s.size() < n) {
        const auto kalan = std::chrono::duration_cast<std::chrono::milliseconds>(son - Saat::now());
        pollfd p = {fd, POLLIN, 0};
        if (kalan.count() <= 0 || poll(&p, 1, static_cast<int>(kalan.count())) <= 0)
            break;
        const ssize_t r = read(fd, tampon, std::min(sizeof tampon, n - s.size()));
        if (r <= 0)
            break;
        s.append(tampon, static_cast<std::size_t>(r));
    }
    return s;
}

// A file holding the given bytes, already unlinked, positioned at its start.
int dosya(const std::string &icerik)
{
    const char *tmp = std::getenv("TMPDIR");
    std::string yol = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/hesap-XXXXXX";
    const int fd = mkostemp(yol.data(), O_CLOEXEC);
    EXPECT_GE(fd, 0) << std::strerror(errno);
    unlink(yol.c_str());
    EXPECT_EQ(write(fd, icerik.data(), icerik.size()), static_cast<ssize_t>(icerik.size()));
    lseek(fd, 0, SEEK_SET);
    return fd;
}

struct Kosu {
    std::string cikti, hata;
    int durum;
};

// One whole run: standard input from girdi (a descriptor, or KAPALI), standard output into cikti
// (a descriptor, or BORU to read it), standard error read through a pipe.
Kosu tek_kosu(int girdi, int yerel, int cikti, const std::vector<std::string> &argumanlar, bool sigpipe_varsayilan,
              unsigned long bellek_kb)
{
    const auto son = Saat::now() + 20s;
    int cb[2], hb[2];
    EXPECT_EQ(pipe2(cb, O_CLOEXEC), 0);
    EXPECT_EQ(pipe2(hb, O_CLOEXEC), 0);
    const pid_t pid =
        baslat(girdi, cikti == BORU ? cb[1] : cikti, hb[1], yerel, argumanlar, sigpipe_varsayilan, bellek_kb);
    close(cb[1]);
    close(hb[1]);
    Kosu k;
    // Standard error is at most a line, so the pipe holds it while standard output is read.
    k.cikti = oku(cb[0], std::string::npos, son);
    k.hata = oku(hb[0], std::string::npos, son);
    k.durum = bitisi_bekle(pid, son);
    close(cb[0]);
    close(hb[0]);
    return k;
}

Kosu calistir(int girdi, int yerel, int cikti = BORU, const std::vector<std::string> &argumanlar = {},
              bool sigpipe_varsayilan = true, unsigned long bellek_kb = 0)
{
    Kosu k = tek_kosu(girdi, yerel, cikti, argumanlar, sigpipe_varsayilan, bellek_kb);
#ifdef WINE
    // About one start in a thousand, Wine makes a process that never runs: one that printed
    // nothing at all, not even the banner, is started once more.
    if (k.cikti.empty() && k.hata.empty() && cikti == BORU) {
        lseek(girdi, 0, SEEK_SET);
        k = tek_kosu(girdi, yerel, cikti, argumanlar, sigpipe_varsayilan, bellek_kb);
    }
#endif
    return k;
}

Kosu calistir(const std::string &girdi, int yerel)
{
    const int fd = dosya(girdi);
    Kosu k = calistir(fd, yerel);
    close(fd);
    return k;
}

// Equal bytes, or where they first differ with a short window around it: a full diff of outputs
// megabytes long would itself run out of memory.
testing::AssertionResult ayni_baytlar(const std::string &beklenen, const std::string &bulunan)
{
    if (beklenen == bulunan)
        return testing::AssertionSuccess();
    const auto fark = std::mismatch(beklenen.begin(), beklenen.end(), bulunan.begin(), bulunan.end());
    const std::size_t yer = static_cast<std::size_t>(fark.first - beklenen.begin()), bas = yer < 40 ? 0 : yer - 40;
    auto pencere = [&](const std::string &s) { return testing::PrintToString(s.substr(std::min(bas, s.size()), 80)); };
    return testing::AssertionFailure() << "first difference at byte " << yer << " of " << beklenen.size()
                                       << " expected, " << bulunan.size() << " got\n  expected from byte " << bas
                                       << ": " << pencere(beklenen) << "\n  got:                " << pencere(bulunan);
}

struct Durum {
    const char *ad;
    int yereller;
    std::string girdi, cikti;
};

// n passes alike.
std::vector<std::string> tekrar(const std::string &gecis, std::size_t n) { return std::vector<std::string>(n, gecis); }

const Durum durumlar[] = {
    // Keys and their main paths.
    {"cikis_kucuk_harf", HEPSI, "e", oturum({})},
    {"cikis_buyuk_harf_sonrasi_okunmaz", HEPSI, "E\n+ 1 2\n", oturum({})},
    {"toplama", HEPSI, "+\n2\n3\ne\n", oturum({iki(cevap("5"))})},
    {"cikarma", HEPSI, "-\n2\n3\ne\n", oturum({iki(cevap("-1"))})},
    {"carpma", HEPSI, "*\n2\n3\ne\n", oturum({iki(cevap("6"))})},
    {"sifirli_islemler", HEPSI, "+ 5 0\n* 5 0\nu 5 0\ne\n", oturum({iki(cevap("5")), iki(cevap("0")), us("5")})},
    {"us_iki_harfle", HEPSI, "u\n2\n10\nU 2 10\ne\n", oturum({us("1024"), us("1024")})},
    {"sifira_bolunmez", HEPSI, "/ 5 0\n/ 0 0\n/ 5 -0\ne\n", oturum({iki(SIFIR), iki(SIFIR), iki(SIFIR)})},
    {"reddedilen_tuslar", HEPSI, "x X a 1 q i . ,\ne\n",
     oturum({YANLIS, YANLIS, YANLIS, YANLIS, YANLIS, YANLIS, YANLIS, YANLIS})},
    {"yardim_iki_harfle_hep_ayni", HEPSI, "h\nH\ne\n", oturum({YARDIM, YARDIM})},

    // How the input is laid out.
    {"tek_satirda_islem", HEPSI, "+ 4 5\n", oturum({iki(cevap("9"))})},
    {"tek_satirda_yardim_ve_cikis", HEPSI, "h e\n", oturum({YARDIM})},
    {"bos_satirlar_atlanir", HEPSI, "\n\n \t \n+\n\n1\n\n2\n\n\ne", oturum({iki(cevap("3"))})},

    // A number that cannot be read: the cells keep their values, the input stays pending.
    {"okunamayan_sayi", HEPSI, "+ 2 3\n+ abc\n", oturum({iki(cevap("5")), iki(cevap("5")), YANLIS, YANLIS, YANLIS})},
    {"ilk_okumalar_sifirla", HEPSI, "* x\n", oturum({iki(cevap("0")), YANLIS})},
    {"bekleyen_cikis_tusu", HEPSI, "+ 1 e 7\n", oturum({iki(cevap("1"))})},
    {"bekleyen_yardim_tusu", HEPSI, "u 3 h\ne", oturum({us("3"), YARDIM})},

    // The end of input ends the program at the key read; at a number read it is a failed read.
    {"bos_girdi", HEPSI, "", oturum({})},
    {"ilk_sayida_biter", HEPSI, "+ 2 3\n-", oturum({iki(cevap("5")), iki(cevap("-1"))})},
    {"ikinci_sayida_biter", HEPSI, "+ 7", oturum({iki(cevap("7"))})},
    {"us_sayisinda_biter", HEPSI, "u 3", oturum({us("3")})},
    {"sayinin_ortasinda_biter", HEPSI, "+ 4 -", oturum({iki(cevap("4"))})},

    // Number forms and the general format, where no decimal separator shows.
    {"genel_bicim", HEPSI, "+ 100000 0\n+ 1000000 0\n+ 1e-5 0\n+ -0 -0\n",
     oturum({iki(cevap("100000")), iki(cevap("1e+06")), iki(cevap("1e-05")), iki(cevap("-0"))})},
    {"tek_duyarlik", HEPSI, "- 16777217 16777216\n", oturum({iki(cevap("0"))})},
    {"onaltilik_sonsuz_nan", HEPSI,
     "+ 0x1p3 0\n+ inf 1\n- -infinity 1\n* 1e30 1e30\n* -1e30 1e30\n+ nan 1\n* -nan 1\n/ 1 nan\n/ -inf 2\n",
     oturum({iki(cevap("8")), iki(cevap("inf")), iki(cevap("-inf")), iki(cevap("inf")), iki(cevap("-inf")),
             iki(cevap("nan")), iki(cevap("-nan")), iki(cevap("nan")), iki(cevap("-inf"))})},

    // The decimal separator: a point without a Turkish locale...
    {"ondalik", NOKTA, "/ 7 2\n/ 1 3\n/ -2 3\n+ 2.5 1\n+ 0.1 0.2\n+ 0.00001 0\nu 1.5 2\n",
     oturum({iki(cevap("3.50")), iki(cevap("0.33")), iki(cevap("-0.67")), iki(cevap("3.5")), iki(cevap("0.3")),
             iki(cevap("1e-05")), us("2.25")})},
    {"ustel_bicim", NOKTA, "+ 1234567 0\n+ 16777216 1\n",
     oturum({iki(cevap("1.23457e+06")), iki(cevap("1.67772e+07"))})},
    {"virgul_sayi_degil", NOKTA, "+\n2,5\n", oturum({iki(cevap("2")), YANLIS, YANLIS})},
    // ...and a comma under either Turkish locale.
    {"ondalik", TURKCE, "/ 7 2\n/ 1 3\n/ -2 3\n+ 2,5 1\n+ 0,1 0,2\n+ 0,00001 0\nu 1,5 2\n",
     oturum({iki(cevap("3,50")), iki(cevap("0,33")), iki(cevap("-0,67")), iki(cevap("3,5")), iki(cevap("0,3")),
             iki(cevap("1e-05")), us("2,25")})},
    {"ustel_bicim", TURKCE, "+ 1234567 0\n+ 16777216 1\n",
     oturum({iki(cevap("1,23457e+06")), iki(cevap("1,67772e+07"))})},
    {"nokta_sayi_degil", TURKCE, "+\n2.5\n", oturum({iki(cevap("2")), YANLIS, YANLIS})},
    // The same power asked again and again by a repeated key, found by fuzzing.  Counted anew each
    // time, at about half a millisecond for this base, the run goes past its deadline.
    {"ayni_us_tekrar_tekrar", NOKTA, "u 0xffeb20p-24 2147483648" + std::string(100000, 'U'),
     oturum(tekrar(us("2.19864e-42"), 100001))},
    {"ayni_us_tekrar_tekrar", TURKCE, "u 0xffeb20p-24 2147483648" + std::string(100000, 'U'),
     oturum(tekrar(us("2,19864e-42"), 100001))},

    // Bytes that are not text (in octal, which ends after three digits): each one a key like any
    // other, and the end of a number.
    {"metin_olmayan_tuslar", HEPSI, "\0\377\200\277\304e"s, oturum({YANLIS, YANLIS, YANLIS, YANLIS, YANLIS})},
    {"cok_baytli_harf_iki_tus", HEPSI, "\305\237\304\261e", oturum({YANLIS, YANLIS, YANLIS, YANLIS})},
    {"sayinin_icinde_nul", HEPSI, "* 3\0004 2\n"s, oturum({iki(cevap("0")), YANLIS, YANLIS, YANLIS})},
    {"sayinin_icinde_ff", HEPSI, "+ 1\3772 3\n", oturum({iki(cevap("1")), YANLIS, YANLIS, YANLIS})},
    {"sayinin_icinde_devam_bayti", HEPSI, "- 5\x80 2\ne", oturum({iki(cevap("5")), YANLIS, YANLIS})},
    {"crlf_satir_sonlari", HEPSI, "+\r\n2\r\n3\r\nh\r\ne\r\n", oturum({iki(cevap("5")), YARDIM})},
    {"sayinin_icinde_cr", HEPSI, "+ 2\r3 4\r\n", oturum({iki(cevap("5")), YANLIS})},
};

struct Ornek {
    const Durum *durum;
    int yerel;
};

// Under Wine the Turkish locale is always there, under its Windows name: the C-locale rows cannot
// apply, and the two Turkish ones are the same, so those rows run once.
std::vector<Ornek> ornekler()
{
    std::vector<Ornek> v;
    for (const Durum &d : durumlar)
#ifdef WINE
        if (d.yereller & UTF8)
            v.push_back({&d, UTF8});
#else
        for (int y : {NOKTA, UTF8, ISO})
            if (d.yereller & y)
                v.push_back({&d, y});
#endif
    return v;
}

// Names the case in a failure report, instead of its bytes.
void PrintTo(const Ornek &o, std::ostream *os) { *os << o.durum->ad << " (" << yerel_adi(o.yerel) << ")"; }

class Diyalog : public testing::TestWithParam<Ornek> {};

TEST_P(Diyalog, CiktiBaytBaytAyni)
{
    const Durum &d = *GetParam().durum;
    const Kosu k = calistir(d.girdi, GetParam().yerel);
    EXPECT_TRUE(ayni_baytlar(d.cikti, k.cikti));
    EXPECT_EQ(k.hata, "");
    EXPECT_EQ(k.durum, 0);
}

INSTANTIATE_TEST_SUITE_P(Tablo, Diyalog, testing::ValuesIn(ornekler()), [](const testing::TestParamInfo<Ornek> &o) {
    return std::string(o.param.durum->ad) + "_" + yerel_adi(o.param.yerel);
});

TEST(Yardim, BaslikVeKapanisCizgisiAyniGenislikte)
{
    // Characters, not bytes: the heading holds four two-byte letters.
    auto genislik = [](const std::string &satir) {
        std::size_t n = 0;
        for (unsigned char c : satir)
            n += (c & 0xC0) != 0x80;
        return n;
    };
    const std::size_t bas = YARDIM.find('-'), son = YARDIM.rfind('\n', YARDIM.size() - 2) + 1;
    EXPECT_EQ(genislik(YARDIM.substr(bas, YARDIM.find('\n', bas) - bas)), 39u);
    EXPECT_EQ(YARDIM.substr(son), std::string(39, '-') + "\n");
}

TEST(Argumanlar, YokSayilir)
{
    const int fd = dosya("+ 2 3\ne\n");
    const Kosu k = calistir(fd, NOKTA, BORU, {"--help", "-e", "x"});
    close(fd);
    EXPECT_EQ(k.cikti, oturum({iki(cevap("5"))}));
    EXPECT_EQ(k.durum, 0);
}

// The program between two pipes, in the C locale: the test writes its input into *yaz and reads
// its output from *oku.  Its input end may be left non-blocking, as another process may leave it.
pid_t borular_arasinda(int *yaz, int *oku, bool bloklamasiz_girdi = false)
{
    std::signal(SIGPIPE, SIG_IGN);
    int gb[2], cb[2];
    EXPECT_EQ(pipe2(gb, O_CLOEXEC), 0);
    EXPECT_EQ(pipe2(cb, O_CLOEXEC), 0);
    if (bloklamasiz_girdi) {
        EXPECT_EQ(fcntl(gb[0], F_SETFL, O_NONBLOCK), 0);
    }
    const pid_t pid = baslat(gb[0], cb[1], STDERR_FILENO, NOKTA);
    close(gb[0]);
    close(cb[1]);
    *yaz = gb[1];
    *oku = cb[0];
    return pid;
}

// A client on pipes answers only what it has seen: each prompt must arrive before the program
// waits, and the exit key must end the program while its input is still open.
TEST(Boru, HerIstemBeklemedenOnceGorunur)
{
    int girdi, cikti;
    const pid_t pid = borular_arasinda(&girdi, &cikti);
    const auto son = Saat::now() + 20s;
    auto bekle = [&](const std::string &beklenen) { EXPECT_EQ(oku(cikti, beklenen.size(), son), beklenen); };
    auto yaz = [&](const std::string &s) {
        EXPECT_EQ(write(girdi, s.data(), s.size()), static_cast<ssize_t>(s.size()));
    };

    bekle(BASLIK + ISTEM);
    yaz("+\n");
    bekle(SAYI1);
    yaz("2\n");
    bekle(SAYI2);
    yaz("3\n");
    bekle(cevap("5") + ISTEM);
    yaz("/ 1\n");
    bekle(SAYI1 + SAYI2);
    yaz("0\n");
    bekle(SIFIR + ISTEM);
    yaz("h e\n");
    bekle(YARDIM + ISTEM);
    EXPECT_EQ(bitisi_bekle(pid, son), 0);
    EXPECT_EQ(oku(cikti, std::string::npos, son), "") << "nothing after the exit key";
    close(girdi);
    close(cikti);
}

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

// A person at a terminal: the program runs with a pseudo-terminal as its controlling terminal and
// all three descriptors, and the test types only after it has seen the prompt it answers.
class Kisi {
  public:
    explicit Kisi(int yerel)
    {
        ana_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        EXPECT_GE(ana_, 0);
        EXPECT_EQ(grantpt(ana_), 0);
        EXPECT_EQ(unlockpt(ana_), 0);
        tcgetattr(ana_, &ilk_);
        const std::string uc = ptsname(ana_), yp = locpath(yerel);
        pid_ = fork();
        if (pid_ == 0) {
            // the new session's first terminal becomes its controlling one, so Ctrl-C is a signal
            setsid();
            const int fd = open(uc.c_str(), O_RDWR);
            for (int i = 0; i < 3; ++i)
                dup2(fd, i);
            setenv("TERM", "xterm", 1);
            putenv(const_cast<char *>(yp.c_str()));
            signal(SIGINT, SIG_DFL);
            execl(HESAP, HESAP, static_cast<char *>(nullptr));
            _exit(127);
        }
    }
    ~Kisi()
    {
        if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(ana_);
    }
    Kisi(const Kisi &) = delete;
    Kisi &operator=(const Kisi &) = delete;

    // Waits until the screen has shown the operation prompt n times in all.
    void istemi_bekle(std::size_t n)
    {
        const std::string istem = "Girin.(Çıkış için:E,Yardım İçin:H)";
        const auto son = Saat::now() + 20s;
        while (sayi(istem) < n) {
            const std::string parca = oku(ana_, 1, son);
            ASSERT_FALSE(parca.empty()) << "no prompt " << n << "; the screen so far:\n" << ekran_;
            ekran_ += parca;
        }
    }
    // Types, as fast as a paste.
    void yaz(const std::string &tuslar)
    {
        EXPECT_EQ(write(ana_, tuslar.data(), tuslar.size()), static_cast<ssize_t>(tuslar.size()));
    }
    int bitisini_bekle()
    {
        const int durum = bitisi_bekle(pid_, Saat::now() + 20s);
        pid_ = -1;
        return durum;
    }
    bool ayni_kipler() const
    {
        termios son;
        tcgetattr(ana_, &son);
        return son.c_iflag == ilk_.c_iflag && son.c_oflag == ilk_.c_oflag && son.c_cflag == ilk_.c_cflag &&
               son.c_lflag == ilk_.c_lflag && std::memcmp(son.c_cc, ilk_.c_cc, sizeof son.c_cc) == 0;
    }
    const std::string &ekran() const { return ekran_; }

  private:
    std::size_t sayi(const std::string &s) const
    {
        std::size_t n = 0;
        for (std::size_t i = ekran_.find(s); i != std::string::npos; i = ekran_.find(s, i + 1))
            ++n;
        return n;
    }
    int ana_ = -1;
    pid_t pid_ = -1;
    termios ilk_{};
    std::string ekran_;
};

// Line editing, where the program was built with it: a line is edited before the dialogue reads
// it, and earlier lines come back.
TEST(Duzenleme, OkTuslariVeGecmis)
{
#ifdef WINE
    GTEST_SKIP() << "a pseudo-terminal is no Windows console";
#endif
#ifndef HESAP_SATIR_DUZENLEME
    GTEST_SKIP() << "built without libedit";
#endif
    for (const int yerel : {NOKTA, UTF8}) {
        Kisi kisi(yerel);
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

// Ctrl-C ends the program as it always has, and the terminal is left as it was found.
TEST(Duzenleme, CtrlCTerminaliBirakir)
{
#ifdef WINE
    GTEST_SKIP() << "a pseudo-terminal is no Windows console";
#endif
    Kisi kisi(UTF8);
    kisi.istemi_bekle(1);
    kisi.yaz("+ 2");
    std::this_thread::sleep_for(100ms);
    kisi.yaz("\x03");
    EXPECT_EQ(kisi.bitisini_bekle(), 128 + SIGINT);
    EXPECT_TRUE(kisi.ayni_kipler());
}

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

TEST(Hatalar, OkunamayanGirdi)
{
    const int dizin = open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(dizin, 0);
    for (const int girdi : {KAPALI, dizin}) {
        const Kosu k = calistir(girdi, NOKTA);
        EXPECT_EQ(k.cikti, oturum({})) << "what was written before the read stays exact";
        EXPECT_EQ(k.hata, GIRDI_HATASI);
        EXPECT_EQ(k.durum, 1);
    }
    close(dizin);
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
#if defined(SARMALAYICI) || defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "memcheck and AddressSanitizer need more address space than the limit";
#endif
    const int fd = dosya("+\n" + std::string(20000000, '7') + "\n2\n");
    const Kosu k = calistir(fd, NOKTA, BORU, {}, true, 30000);
    close(fd);
    EXPECT_EQ(k.cikti, BASLIK + ISTEM + SAYI1) << "nothing after the prompt the number answered";
    EXPECT_EQ(k.hata, BELLEK_HATASI);
    EXPECT_EQ(k.durum, 1);
}

TEST(Ortam, BeklemeyenGirdiBeklenir)
{
    int girdi, cikti;
    const pid_t pid = borular_arasinda(&girdi, &cikti, true);
    for (const char *parca : {"+ 2", " 3\n", "u 2 1", "0\n", "e\n"}) {
        std::this_thread::sleep_for(50ms);
        EXPECT_EQ(write(girdi, parca, std::strlen(parca)), static_cast<ssize_t>(std::strlen(parca)));
    }
    const auto son = Saat::now() + 20s;
    EXPECT_TRUE(ayni_baytlar(oturum({iki(cevap("5")), us("1024")}), oku(cikti, std::string::npos, son)));
    EXPECT_EQ(bitisi_bekle(pid, son), 0);
    close(girdi);
    close(cikti);
}

TEST(Ortam, BeklemeyenCiktiYavasOkunur)
{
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
    EXPECT_TRUE(ayni_baytlar(oturum(gecisler), cikti));
    EXPECT_EQ(bitisi_bekle(pid, son), 0);
    close(cb[0]);
}

// A number of 10^8 digits: the C library holds the whole token while it converts it, then the
// dialogue goes on.
TEST(Girdi, YuzMilyonBasamakliSayi)
{
#ifdef WINE
    GTEST_SKIP() << "MinGW-w64's conversion is quadratic: 10^8 digits would take days";
#endif
#ifdef SARMALAYICI
    GTEST_SKIP() << "100 MB through memcheck proves nothing the table does not";
#endif
    const int fd = dosya("* 0," + std::string(100000000, '3') + " 3\n+ 1 1\ne\n");
    const Kosu k = calistir(fd, UTF8);
    close(fd);
    EXPECT_EQ(k.cikti, oturum({iki(cevap("1")), iki(cevap("2"))}));
    EXPECT_EQ(k.durum, 0);
}

} // namespace
