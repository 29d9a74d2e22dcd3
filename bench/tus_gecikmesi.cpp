// SPDX-License-Identifier: MIT
// The time from a key to its echo at a terminal, for a plain key and for cursor keys whose escape
// sequences arrive whole (CSI and SS3), measured in one run on a pseudo-terminal the program
// controls.  A sequence that arrives whole acts at once: one the key reader took for cut would
// wait for the rest it awaits, and show as a ratio of hundreds.  Prints the median of each and
// the largest ratio to the plain key's; exits 1 above the limit (20, or the second argument).
//
//   tus_gecikmesi PROGRAM [LIMIT]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Saat = std::chrono::steady_clock;

// Waits up to ms milliseconds for output; appends it to what was seen.
bool cikti_bekle(int ana, int ms, std::string *gorulen)
{
    pollfd p = {ana, POLLIN, 0};
    if (poll(&p, 1, ms) != 1)
        return false;
    char tampon[4096];
    const ssize_t n = read(ana, tampon, sizeof tampon);
    if (n <= 0)
        return false;
    gorulen->append(tampon, static_cast<std::size_t>(n));
    if (gorulen->size() > 4096)
        gorulen->erase(0, gorulen->size() - 4096);
    return true;
}

// What is already there, read away, so that the next key's echo is its own.
void bosalt(int ana, std::string *gorulen)
{
    while (cikti_bekle(ana, 20, gorulen)) {
    }
}

// Microseconds from the key written to the first byte of its echo; negative if none came in 2 s.
double gecikme(int ana, const char *tus, std::string *gorulen)
{
    bosalt(ana, gorulen);
    const auto bas = Saat::now();
    if (write(ana, tus, std::strlen(tus)) != static_cast<ssize_t>(std::strlen(tus)))
        return -1;
    if (!cikti_bekle(ana, 2000, gorulen))
        return -1;
    return std::chrono::duration<double, std::micro>(Saat::now() - bas).count();
}

double orta(std::vector<double> v)
{
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: tus_gecikmesi PROGRAM [LIMIT]\n");
        return 2;
    }
    const double sinir = argc > 2 ? std::atof(argv[2]) : 20;
    const int ana = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (ana < 0 || grantpt(ana) != 0 || unlockpt(ana) != 0) {
        std::perror("tus_gecikmesi: posix_openpt");
        return 2;
    }
    const std::string uc = ptsname(ana);
    const pid_t pid = fork();
    if (pid == 0) {
        setsid();
        const int fd = open(uc.c_str(), O_RDWR);
        for (int i = 0; i < 3; ++i)
            dup2(fd, i);
        if (fd > 2)
            close(fd);
        char *const ortam[] = {const_cast<char *>("TERM=xterm"), const_cast<char *>("LC_ALL=C.UTF-8"), nullptr};
        execve(argv[1], argv + 1, ortam);
        _exit(127);
    }
    std::string gorulen;
    const auto son = Saat::now() + std::chrono::seconds(20);
    while (gorulen.find("(Çıkış için:E,Yardım İçin:H)") == std::string::npos && Saat::now() < son)
        cikti_bekle(ana, 100, &gorulen);

    // Each round leaves the line empty: a digit, the cursor left and right over it, the line killed.
    const struct {
        const char *ad, *tus;
    } tuslar[] = {{"a digit", "1"},
                  {"CSI left", "\x1b[D"},
                  {"CSI right", "\x1b[C"},
                  {"SS3 left", "\x1bOD"},
                  {"SS3 right", "\x1bOC"}};
    std::vector<std::vector<double>> olculer(std::size(tuslar));
    bool tamam = true;
    for (int tur = 0; tur < 100 && tamam; ++tur) {
        for (std::size_t i = 0; i < std::size(tuslar) && tamam; ++i) {
            if (i == 3 && gecikme(ana, "1", &gorulen) < 0) // the SS3 keys move over a digit of their own
                tamam = false;
            const double us = gecikme(ana, tuslar[i].tus, &gorulen);
            tamam = tamam && us >= 0;
            olculer[i].push_back(us);
        }
        tamam = tamam && gecikme(ana, "\x15", &gorulen) >= 0;
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    if (!tamam) {
        std::fprintf(stderr, "tus_gecikmesi: a key had no echo within 2 s\n");
        return 1;
    }
    const double duz = orta(olculer[0]);
    double en_kotu = 0;
    for (std::size_t i = 0; i < std::size(tuslar); ++i) {
        const double o = orta(olculer[i]);
        en_kotu = std::max(en_kotu, o / duz);
        std::printf("%-10s %8.0f us\n", tuslar[i].ad, o);
    }
    std::printf("ratio %.2f (limit %.0f)\n", en_kotu, sinir);
    return en_kotu > sinir ? 1 : 0;
}
