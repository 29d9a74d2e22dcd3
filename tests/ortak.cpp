// SPDX-License-Identifier: MIT
// Starting the program as the tests do, and reading what it prints.
#include "ortak.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

// Runs the tested program as a child process on given descriptors and gathers its output, its
// errors, its exit status and its CPU time, beside helpers that build the expected texts. The
// calistir overload for text puts the input into a file, tek_kosu makes the pipes and baslat
// spawns the child; oku and bitisi_bekle then work against one shared deadline. The parent has to
// close its copies of the pipes' write ends before it reads, or end of file would not come. The
// children's environments come from cocuk_ortami.
extern char **environ;

std::string cevap(const std::string &sayi) { return "\n Cevap: " + sayi; }
std::string iki(const std::string &sonuc) { return SAYI1 + SAYI2 + sonuc; }
std::string us(const std::string &sonuc) { return TABAN + US + cevap(sonuc); }

// The prompt comes once after the banner and once more after each pass, so two passes hold three
// prompts and no passes hold one.
std::string oturum(const std::vector<std::string> &gecisler)
{
    std::string s = BASLIK + ISTEM;
    for (const std::string &g : gecisler)
        s += g + ISTEM;
    return s;
}

const char *yerel_adi(int y) { return y == NOKTA ? "nokta" : y == UTF8 ? "utf8" : "iso"; }

std::string locpath(int y)
{
    return std::string("LOCPATH=") + YERELLER + (y == NOKTA ? "/bos" : y == UTF8 ? "/utf8" : "/iso");
}

// Returns the child's pid, which the caller must collect; a failed spawn is recorded as a test
// failure without ending the test. A descriptor given as KAPALI is closed in the child.
pid_t baslat(int girdi, int cikti, int hata, int yerel, std::vector<std::string> argumanlar, bool sigpipe_varsayilan,
             unsigned long bellek_kb, const std::vector<std::string> &ek_ortam)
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
    // An ignored signal stays ignored across exec, and borular_arasinda ignores SIGPIPE in the
    // test process; without this flag the child inherits whatever is set there.
    posix_spawnattr_setflags(&nitelik, sigpipe_varsayilan ? POSIX_SPAWN_SETSIGDEF : 0);

    std::vector<std::string> ek = {locpath(yerel)};
    ek.insert(ek.end(), ek_ortam.begin(), ek_ortam.end());
    std::vector<std::string> ortam_metni = cocuk_ortami(ek);
    // These pointers lead into the strings of ortam_metni, which must stay unchanged until the
    // spawn.
    std::vector<char *> ortam;
    for (std::string &e : ortam_metni)
        ortam.push_back(e.data());
    ortam.push_back(nullptr);
#if defined(SARMALAYICI) || defined(WINE) || defined(CALISTIRICI)
    static_cast<void>(bellek_kb); // the tests that limit it do not run here
#endif
#if defined(SARMALAYICI)
    const char *yol = SARMALAYICI;
    // A memcheck error becomes exit status 99, so a test that compares the status sees it.
    argumanlar.insert(argumanlar.begin(), {yol, "--quiet", "--error-exitcode=99", "--leak-check=full",
                                           "--suppressions=" MEMCHECK_BASTIR, HESAP});
#elif defined(WINE)
    const char *yol = WINE;
    argumanlar.insert(argumanlar.begin(), {yol, HESAP});
#elif defined(CALISTIRICI)
    const char *yol = CALISTIRICI;
    argumanlar.insert(argumanlar.begin(), {yol, HESAP});
#else
    const char *yol = HESAP;
    argumanlar.insert(argumanlar.begin(), yol);
    // The word after the script becomes $0, here the program's path, and the rest become $@. With
    // 65536 and one argument x the shell gets: -c, "ulimit -v 65536 && exec ...", the path, x. The
    // exec keeps the pid, so waiting and killing reach the program itself, and && keeps it from
    // running without its limit.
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
    // posix_spawn returns the error number instead of setting errno, hence strerror on the result.
    const int hata_kodu = posix_spawn(&pid, yol, &eylemler, &nitelik, argv.data(), ortam.data());
    posix_spawn_file_actions_destroy(&eylemler);
    posix_spawnattr_destroy(&nitelik);
    EXPECT_EQ(hata_kodu, 0) << std::strerror(hata_kodu);
    return pid;
}

std::string onceden_yuklenen()
{
    const char *e = std::getenv("LD_PRELOAD");
    return e != nullptr ? e : "";
}

// Tells whether a descriptor closed at the spawn is still absent once a program runs. A spawn that
// fails gives false, and waitpid is then not reached with a pid of -1.
bool kapali_kalir(int fd)
{
    // A shell started as the program is, asked about its own descriptor.
    posix_spawn_file_actions_t eylemler;
    posix_spawn_file_actions_init(&eylemler);
    posix_spawn_file_actions_addclose(&eylemler, fd);
    std::string sh = "/bin/sh", c = "-c", soru = "[ ! -e /proc/self/fd/" + std::to_string(fd) + " ]";
    char *argv[] = {sh.data(), c.data(), soru.data(), nullptr};
    std::vector<std::string> ortam_metni = cocuk_ortami({});
    std::vector<char *> ortam;
    for (std::string &e : ortam_metni)
        ortam.push_back(e.data());
    ortam.push_back(nullptr);
    pid_t pid = -1;
    const int hata_kodu = posix_spawn(&pid, argv[0], &eylemler, nullptr, argv, ortam.data());
    posix_spawn_file_actions_destroy(&eylemler);
    int w = 0;
    return hata_kodu == 0 && waitpid(pid, &w, 0) == pid && WIFEXITED(w) && WEXITSTATUS(w) == 0;
}

// Asks every millisecond without blocking, so that the deadline can be noticed; past it the child
// is killed and then collected with a blocking wait, leaving no zombie. An end by a signal is
// returned as a shell reports it: SIGKILL, 9, gives 137.
int bitisi_bekle(pid_t pid, Saat::time_point son, double *islemci)
{
    int w = 0;
    rusage r{};
    while (wait4(pid, &w, WNOHANG, &r) == 0) {
        if (Saat::now() > son) {
            ADD_FAILURE() << "the program did not end in time";
            kill(pid, SIGKILL);
            wait4(pid, &w, 0, &r);
            break;
        }
        usleep(1000);
    }
    // User and system time together: 1 s and 250000 µs plus 0 s and 500000 µs make 1.75.
    if (islemci != nullptr)
        *islemci = static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
                   static_cast<double>(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
    return WIFEXITED(w) ? WEXITSTATUS(w) : 128 + WTERMSIG(w);
}

// Stops at n bytes, at end of file, on an error or at the deadline, and returns what has come so
// far; the result alone does not tell a short read's cause.
std::string oku(int fd, std::size_t n, Saat::time_point son)
{
    std::string s;
    char tampon[4096];
    while (s.size() < n) {
        const auto kalan = std::chrono::duration_cast<std::chrono::milliseconds>(son - Saat::now());
        pollfd p = {fd, POLLIN, 0};
        if (kalan.count() <= 0 || poll(&p, 1, static_cast<int>(kalan.count())) <= 0)
            break;
        // Never takes more than n in all: for 5000 bytes, after a full read of 4096 at most 904
        // are asked for. tek_kosu relies on this when it compares the size with its limit.
        const ssize_t r = read(fd, tampon, std::min(sizeof tampon, n - s.size()));
        if (r <= 0)
            break;
        s.append(tampon, static_cast<std::size_t>(r));
    }
    return s;
}

// The file loses its name at once, so it disappears when the last descriptor to it is closed; the
// caller closes the one returned.
int dosya(const std::string &icerik)
{
    const char *tmp = std::getenv("TMPDIR");
    std::string yol = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/hesap-XXXXXX";
    const int fd = mkostemp(yol.data(), O_CLOEXEC);
    EXPECT_GE(fd, 0) << std::strerror(errno);
    unlink(yol.c_str());
    EXPECT_EQ(write(fd, icerik.data(), icerik.size()), static_cast<ssize_t>(icerik.size()));
    // The child shares this file offset, so without the rewind it would start at the end and read
    // nothing.
    lseek(fd, 0, SEEK_SET);
    return fd;
}

// One whole run: standard input from girdi (a descriptor, or KAPALI), standard output into cikti
// (a descriptor, or BORU to read it), standard error read through a pipe.
static Kosu tek_kosu(int girdi, int yerel, int cikti, const std::vector<std::string> &argumanlar,
                     bool sigpipe_varsayilan, unsigned long bellek_kb, const std::vector<std::string> &ek_ortam,
                     std::size_t beklenen)
{
    const auto son = Saat::now() + 20s;
    int cb[2], hb[2];
    EXPECT_EQ(pipe2(cb, O_CLOEXEC), 0);
    EXPECT_EQ(pipe2(hb, O_CLOEXEC), 0);
    const pid_t pid =
        baslat(girdi, cikti == BORU ? cb[1] : cikti, hb[1], yerel, argumanlar, sigpipe_varsayilan, bellek_kb, ek_ortam);
    // Where the output goes to another descriptor, no writer is left on this pipe, and the read
    // below returns empty at once.
    close(cb[1]);
    close(hb[1]);
    Kosu k;
    // Standard error is at most a line, so the pipe holds it while standard output is read.
    const std::size_t sinir = beklenen + 4096;
    k.cikti = oku(cb[0], sinir, son);
    if (k.cikti.size() == sinir) {
        ADD_FAILURE() << "the output went past the " << beklenen
                      << " bytes expected; it ends: " << testing::PrintToString(k.cikti.substr(sinir - 200));
        // With no reader left, a program still printing fails at its next write instead of
        // blocking on a full pipe until the deadline. The -1 prevents a second close below.
        close(cb[0]);
        cb[0] = -1;
    }
    k.hata = oku(hb[0], 4096, son);
    k.durum = bitisi_bekle(pid, son, &k.islemci);
    if (cb[0] >= 0)
        close(cb[0]);
    close(hb[0]);
    return k;
}

Kosu calistir(int girdi, int yerel, int cikti, const std::vector<std::string> &argumanlar, bool sigpipe_varsayilan,
              unsigned long bellek_kb, const std::vector<std::string> &ek_ortam, std::size_t beklenen)
{
    Kosu k = tek_kosu(girdi, yerel, cikti, argumanlar, sigpipe_varsayilan, bellek_kb, ek_ortam, beklenen);
#ifdef WINE
    // About one start in a thousand, Wine makes a process that never runs: one that printed
    // nothing at all, not even the banner, is started once more; so is one whose output went
    // elsewhere, that failed without a word on standard error, as the program never does.
    if (k.cikti.empty() && k.hata.empty() && (cikti == BORU || k.durum != 0)) {
        // The first run shared this offset and may have moved it.
        lseek(girdi, 0, SEEK_SET);
        k = tek_kosu(girdi, yerel, cikti, argumanlar, sigpipe_varsayilan, bellek_kb, ek_ortam, beklenen);
    }
#endif
    return k;
}

Kosu calistir(const std::string &girdi, int yerel, const std::vector<std::string> &ek_ortam, std::size_t beklenen)
{
    const int fd = dosya(girdi);
    Kosu k = calistir(fd, yerel, BORU, {}, true, 0, ek_ortam, beklenen);
    close(fd);
    return k;
}

// Entries to pass as ek_ortam. Where the library cannot be loaded the list is empty, and the
// program runs without faults.
std::vector<std::string> arizali(const std::string &arizalar)
{
#if defined(ARIZA) && !defined(__SANITIZE_ADDRESS__) && !defined(SARMALAYICI)
    const std::string onceki = onceden_yuklenen();
    // This entry replaces the inherited LD_PRELOAD in cocuk_ortami, so the earlier value is
    // carried along in front: a.so becomes a.so: followed by the fault library.
    return {"LD_PRELOAD=" + (onceki.empty() ? "" : onceki + ":") + ARIZA, "HESAP_ARIZA=" + arizalar};
#else
    static_cast<void>(arizalar); // nothing can come before AddressSanitizer or memcheck
    return {};
#endif
}

// Copies the test's own environment without the entries that begin with a string in atilanlar,
// then appends ek. LC_ there would drop both LC_ALL and LC_CTYPE.
std::vector<std::string> cocuk_ortami(const std::vector<std::string> &ek, const std::vector<std::string> &atilanlar)
{
    auto atilir = [&](const char *e) {
        const std::string_view d(e);
        for (const std::string &a : atilanlar)
            if (d.substr(0, a.size()) == a)
                return true;
        for (const std::string &a : ek)
            if (d.substr(0, d.find('=') + 1) == std::string_view(a).substr(0, a.find('=') + 1))
                return true;
        return false;
    };
    std::vector<std::string> ortam;
    for (char **e = environ; *e != nullptr; ++e)
        if (!atilir(*e))
            ortam.emplace_back(*e);
    ortam.insert(ortam.end(), ek.begin(), ek.end());
    return ortam;
}

testing::AssertionResult ayni_baytlar(const std::string &beklenen, const std::string &bulunan)
{
    if (beklenen == bulunan)
        return testing::AssertionSuccess();
    // Stops at the end of the shorter text, so when one is the beginning of the other the
    // difference lies at the shorter one's length. A difference at byte 100 shows bytes 60 to 139
    // of both.
    const auto fark = std::mismatch(beklenen.begin(), beklenen.end(), bulunan.begin(), bulunan.end());
    const std::size_t yer = static_cast<std::size_t>(fark.first - beklenen.begin()), bas = yer < 40 ? 0 : yer - 40;
    auto pencere = [&](const std::string &s) { return testing::PrintToString(s.substr(std::min(bas, s.size()), 80)); };
    return testing::AssertionFailure() << "first difference at byte " << yer << " of " << beklenen.size()
                                       << " expected, " << bulunan.size() << " got\n  expected from byte " << bas
                                       << ": " << pencere(beklenen) << "\n  got:                " << pencere(bulunan);
}

// Leaves the program running for a dialogue: the caller writes to *yaz, reads from *oku, closes
// both and collects the pid. SIGPIPE stays ignored in the test process afterwards, so writing to a
// program that has ended returns an error instead of killing the tests.
pid_t borular_arasinda(int *yaz, int *oku, bool bloklamasiz_girdi)
{
    std::signal(SIGPIPE, SIG_IGN);
    int gb[2], cb[2];
    EXPECT_EQ(pipe2(gb, O_CLOEXEC), 0);
    EXPECT_EQ(pipe2(cb, O_CLOEXEC), 0);
    if (bloklamasiz_girdi) {
        // O_NONBLOCK belongs to the open pipe end, not to the descriptor number, so it reaches the
        // child's standard input through dup2.
        EXPECT_EQ(fcntl(gb[0], F_SETFL, O_NONBLOCK), 0);
    }
    const pid_t pid = baslat(gb[0], cb[1], STDERR_FILENO, NOKTA);
    close(gb[0]);
    close(cb[1]);
    *yaz = gb[1];
    *oku = cb[0];
    return pid;
}
