// SPDX-License-Identifier: MIT
// The person at the terminal, and the shell-like parent that gives it the program as a job.
#include "kisi.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// The order carries the work: the terminal is opened and given its modes and size, then every
// string the child needs is made, then fork. The child makes the terminal its standard descriptors
// and becomes either the program or, for IS and ARKA, the shell-like parent in kabuk_ol. The
// parent keeps the master side and the reading ends of the pipes.
Kisi::Kisi(const Baslangic &b)
{
    ana_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    EXPECT_GE(ana_, 0);
    EXPECT_EQ(grantpt(ana_), 0);
    EXPECT_EQ(unlockpt(ana_), 0);
    // ilk_ is read again after the change, so it holds the modes the terminal really took;
    // ayni_kipler and kiplere_don go by that copy.
    if (b.yerel_kipsiz != 0) {
        tcgetattr(ana_, &ilk_);
        ilk_.c_lflag &= ~b.yerel_kipsiz;
        tcsetattr(ana_, TCSANOW, &ilk_);
    }
    tcgetattr(ana_, &ilk_);
    fcntl(ana_, F_SETFL, O_NONBLOCK); // typing and reading at once must not block each other
    winsize pencere{};
    pencere.ws_row = b.satirlar != 0 ? b.satirlar : SATIRLAR;
    pencere.ws_col = b.sutunlar != 0 ? b.sutunlar : SUTUNLAR;
    ioctl(ana_, TIOCSWINSZ, &pencere);
#if defined(HESAP_EKRAN)
    gorunen_.boyutla(pencere.ws_row, pencere.ws_col);
#endif
#if defined(WINE) || defined(HESAP_SATIR_DUZENLEME)
    // the terminals libedit can edit on (the Linux console's description is ncurses-base's too)
    duzenleyici_ = !b.duzenleyicisiz && b.terminal_yereli != nullptr &&
                   (std::strcmp(b.term, "xterm") == 0 || std::strcmp(b.term, "linux") == 0);
#endif
    // kabuk_ol writes here, first the program's process id, then one letter for each stop.
    // Close-on-exec keeps the program itself from holding the pipe open.
    int rapor[2];
    EXPECT_EQ(pipe2(rapor, O_CLOEXEC), 0);
    rapor_ = rapor[0];
    int hata[2] = {-1, -1};
    if (b.hata_boruya) {
        EXPECT_EQ(pipe2(hata, O_CLOEXEC), 0);
        hata_ = hata[0];
    }

    // everything the child needs, made before it is started
    const std::string uc = ptsname(ana_);
    std::vector<std::string> ortam = {b.locpath.empty() ? locpath(b.yerel) : "LOCPATH=" + b.locpath, "TERM="s + b.term};
    if (b.terminal_yereli != nullptr)
        ortam.push_back("LC_ALL="s + b.terminal_yereli);
    ortam.insert(ortam.end(), b.ortam.begin(), b.ortam.end());
    ortam = cocuk_ortami(ortam, {"LC_", "LANG"});
    std::vector<std::string> arg;
#if defined(WINE)
    arg = {WINE, HESAP};
    // chcp is run before and after the program with its output sent to stderr, so the program's
    // stdout stays its own.
    if (b.kod_sayfasi) {
        std::string yol = "Z:" HESAP;
        std::replace(yol.begin(), yol.end(), '/', '\\');
        arg = {WINE, "cmd", "/c", "chcp 1>&2 & " + yol + " & chcp 1>&2"};
    }
#elif defined(SARMALAYICI)
    // under memcheck, as baslat runs it: its findings change the exit status.  Not as a job, in
    // the foreground or the background: the stops of valgrind's process did not reach the
    // shell-like parent here.
    if (b.kip == Baslangic::IS || b.kip == Baslangic::ARKA)
        arg = {HESAP};
    else
        arg = {SARMALAYICI, "--quiet", "--error-exitcode=99", "--leak-check=full", "--suppressions=" MEMCHECK_BASTIR,
               HESAP};
#elif defined(CALISTIRICI)
    arg = {CALISTIRICI, HESAP};
#else
    arg = {HESAP};
#endif
    // The shell takes the first word after the script as $0 and the rest as "$@", so the command
    // already in arg runs unchanged. Under KABUK the shell stays and prints the status, after=3
    // for an exit with 3; with a memory limit, exec puts the program in the shell's place under
    // the same process id.
    if (b.kip == Baslangic::KABUK)
        arg.insert(arg.begin(), {"/bin/sh", "-c", "\"$0\" \"$@\"; echo after=$?"});
    else if (b.bellek_kb != 0)
        arg.insert(arg.begin(),
                   {"/bin/sh", "-c", "ulimit -v " + std::to_string(b.bellek_kb) + " && exec \"$0\" \"$@\""});
    // These pointers lead into the strings of arg and ortam, so neither vector may change between
    // here and execve. Both arrays end with a null pointer, as execve requires.
    std::vector<char *> argv, envp;
    for (std::string &a : arg)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string &e : ortam)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_ = fork();
    if (pid_ == 0) {
        // the new session's first terminal becomes its controlling one, so Ctrl-C is a signal
        setsid();
        if (!b.dizin.empty() && chdir(b.dizin.c_str()) != 0)
            _exit(126);
        const int fd = open(uc.c_str(), O_RDWR | (b.denetimsiz ? O_NOCTTY : 0));
        // The flag belongs to the open terminal, not to the descriptor number, so the three copies
        // made below share it.
        if (b.bloklamasiz)
            fcntl(fd, F_SETFL, O_NONBLOCK);
        for (int i = 0; i < 3; ++i)
            dup2(fd, i);
        if (hata[1] >= 0)
            dup2(hata[1], STDERR_FILENO);
        // The later dup2 calls replace what the loop above put in place, so the order decides: a
        // descriptor given in girdi wins over this write-only one, on which a read fails.
        if (b.yalniz_yazilir) {
            const int yazilir = open(uc.c_str(), O_WRONLY);
            dup2(yazilir, 0);
            close(yazilir);
        }
        if (b.girdi >= 0)
            dup2(b.girdi, 0);
        if (b.cikti >= 0)
            dup2(b.cikti, 1);
        if (b.kesme_tusu_yok) {
            termios t;
            tcgetattr(fd, &t);
            t.c_lflag &= ~static_cast<tcflag_t>(ISIG);
            tcsetattr(fd, TCSANOW, &t);
        }
        if (fd > 2)
            close(fd); // the program holds the terminal by its standard descriptors alone
        // An ignored signal stays ignored across execve, so the defaults are put back whatever the
        // test runner inherited. SIGHUP is ignored after this, or the loop would undo it.
        for (int s : {SIGINT, SIGTSTP, SIGTTOU, SIGTTIN, SIGHUP, SIGPIPE})
            signal(s, SIG_DFL);
        if (b.sighup_yok)
            signal(SIGHUP, SIG_IGN);
        if (b.kip == Baslangic::IS || b.kip == Baslangic::ARKA)
            kabuk_ol(rapor[1], argv.data(), envp.data(), b.kip == Baslangic::ARKA, b.ttin_yok, b.ttou_yok);
        execve(argv[0], argv.data(), envp.data());
        // Reached only if execve failed. _exit leaves the test process's copied buffers and exit
        // handlers alone, and 127 is what a shell gives for a command it cannot run.
        _exit(127);
    }
    // With the parent's copy closed, the read below meets end of file instead of waiting forever
    // if the shell-like parent dies before it reports.
    close(rapor[1]);
    if (hata[1] >= 0)
        close(hata[1]);
    program_ = pid_;
    if (b.kip == Baslangic::IS || b.kip == Baslangic::ARKA) {
        EXPECT_EQ(read(rapor_, &program_, sizeof program_), static_cast<ssize_t>(sizeof program_));
    }
}

Kisi::~Kisi()
{
    // A result of 0 means the child still runs; if it has already ended, this same call reaps it.
    // The child leads its own session, so the negative id reaches its process group.
    if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0) {
        kill(-pid_, SIGKILL);
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (program_ != pid_)
        kill(program_, SIGKILL);
    if (ana_ >= 0)
        close(ana_);
    close(rapor_);
    if (hata_ >= 0)
        close(hata_);
}

// n counts from the start of the text kept in ekran_, not from the last call: for the second
// prompt ask for 2. The deadline is looked at only when 100 ms bring nothing.
void Kisi::bekle(const std::string &s, std::size_t n)
{
    const auto son = Saat::now() + 20s;
    while (sayi(s) < n) {
        if (!cek(100) && Saat::now() > son) {
            ADD_FAILURE() << "no \"" << s << "\" " << n << "; the screen's end:\n" << kuyruk();
            return;
        }
    }
}

// Each piece of output starts the wait of ara anew. After 20 seconds of steady output it returns
// all the same, without a failure.
void Kisi::sessizligi_bekle(std::chrono::milliseconds ara)
{
    const auto son = Saat::now() + 20s;
    while (cek(static_cast<int>(ara.count())) && Saat::now() < son) {
    }
}

#if defined(HESAP_EKRAN)
// The condition may hold for a moment in the middle of a redraw, so it is asked again once the
// output has gone quiet.
bool Kisi::gorunene_dek(const std::function<bool(const Ekran &)> &kosul)
{
    const auto son = Saat::now() + 20s;
    while (!kosul(gorunen_))
        if (!cek(100) && Saat::now() > son)
            return false;
    sessizligi_bekle();
    return kosul(gorunen_);
}
#endif

// Output is read between the writes: a program blocked on a full terminal would stop taking keys,
// and neither side would move. Pieces of at most 4096 bytes give the reading its turn, and a
// partial write goes on from where it stopped.
void Kisi::yaz(const std::string &tuslar)
{
    if (duzenleyici_)
        duzenleyiciyi_bekle();
    const auto son = Saat::now() + 60s;
    std::size_t yazilan = 0;
    while (yazilan < tuslar.size() && Saat::now() < son) {
        pollfd p = {ana_, POLLIN | POLLOUT, 0};
        if (poll(&p, 1, 100) <= 0)
            continue;
        if ((p.revents & POLLIN) != 0)
            cek(0);
        if ((p.revents & POLLOUT) != 0) {
            const ssize_t n =
                write(ana_, tuslar.data() + yazilan, std::min<std::size_t>(tuslar.size() - yazilan, 4096));
            if (n > 0)
                yazilan += static_cast<std::size_t>(n);
        }
        if ((p.revents & (POLLERR | POLLHUP)) != 0)
            break;
    }
}

// Unlike yaz, this neither waits for the editor nor reads the output, so the keys can arrive
// before the program is ready for them. It gives up after 100 tries of up to 100 ms, about 10
// seconds.
void Kisi::hemen_yaz(const std::string &tuslar)
{
    std::size_t yazilan = 0;
    for (int kez = 0; yazilan < tuslar.size() && kez < 100; ++kez) {
        pollfd p = {ana_, POLLOUT, 0};
        const ssize_t n = poll(&p, 1, 100) == 1 ? write(ana_, tuslar.data() + yazilan, tuslar.size() - yazilan) : -1;
        if (n > 0)
            yazilan += static_cast<std::size_t>(n);
    }
    EXPECT_EQ(yazilan, tuslar.size()) << "the terminal took only part of the keys";
}

// Closing the master side hangs the terminal up. The -1 tells bitisini_bekle and the destructor
// that there is nothing left to read or close.
void Kisi::kapat()
{
    close(ana_);
    ana_ = -1;
}

void Kisi::baska_yazar(const std::string &metin)
{
    const int fd = open(ptsname(ana_), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    EXPECT_EQ(write(fd, metin.data(), metin.size()), static_cast<ssize_t>(metin.size()));
    close(fd);
    sessizligi_bekle(50ms);
}

std::string Kisi::hata() { return hata_ >= 0 ? oku(hata_, 4096, Saat::now() + 5s) : ""; }

// The terminal is read while waiting, since a program blocked on its output would never end. A
// death by signal is given as a shell gives it: SIGKILL, 9, becomes 137.
int Kisi::bitisini_bekle()
{
    const auto son = Saat::now() + 30s;
    int w = 0;
    rusage r{};
    while (wait4(pid_, &w, WNOHANG, &r) == 0) {
        if (ana_ < 0 || !cek(1))
            std::this_thread::sleep_for(1ms);
        if (Saat::now() > son) {
            ADD_FAILURE() << "the program did not end in time; the screen's end:\n" << kuyruk();
            kill(-pid_, SIGKILL);
            kill(pid_, SIGKILL);
            waitpid(pid_, &w, 0);
            break;
        }
    }
    // What the program wrote just before it ended may still be in the terminal.
    while (ana_ >= 0 && cek(50)) {
    }
    // The child is reaped and its number may be used again, so the destructor must not signal it.
    pid_ = -1;
    islemci_ = static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
               static_cast<double>(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
    return WIFEXITED(w) ? WEXITSTATUS(w) : 128 + WTERMSIG(w);
}

bool Kisi::bitti(std::chrono::milliseconds ara)
{
    const auto son = Saat::now() + ara;
    do {
        siginfo_t s{};
        // WNOWAIT leaves the ended child to be reaped by bitisini_bekle, which still needs its
        // status. s starts zeroed, so si_pid matches only when a child was really found.
        if (waitid(P_PID, static_cast<id_t>(pid_), &s, WEXITED | WNOHANG | WNOWAIT) == 0 && s.si_pid == pid_)
            return true;
        cek(10);
    } while (Saat::now() < son);
    return false;
}

bool Kisi::ayni_kipler() const
{
    termios son;
    tcgetattr(ana_, &son);
    return son.c_iflag == ilk_.c_iflag && son.c_oflag == ilk_.c_oflag && son.c_cflag == ilk_.c_cflag &&
           son.c_lflag == ilk_.c_lflag && std::memcmp(son.c_cc, ilk_.c_cc, sizeof son.c_cc) == 0;
}

bool Kisi::kendi_satirlari()
{
    sessizligi_bekle();
    termios t;
    return tcgetattr(ana_, &t) == 0 && (t.c_lflag & ICANON) != 0;
}

void Kisi::kiplere_don() const { tcsetattr(ana_, TCSANOW, &ilk_); }

// The editor turns ICANON off when it takes the terminal, and that is the sign waited for. Reading
// meanwhile keeps the program from blocking on its output.
void Kisi::duzenleyiciyi_bekle()
{
    const auto son = Saat::now() + 20s;
    termios t;
    while (tcgetattr(ana_, &t) == 0 && (t.c_lflag & ICANON) != 0 && Saat::now() < son)
        cek(1);
    EXPECT_EQ(t.c_lflag & ICANON, 0u) << "the editor did not take the terminal";
}

// Takes one letter from kabuk_ol, so it needs IS or ARKA; otherwise the pipe has no writer left
// and the failure comes at once.
void Kisi::durusu_bekle()
{
    char c;
    pollfd p = {rapor_, POLLIN, 0};
    if (poll(&p, 1, 20000) == 1 && read(rapor_, &c, 1) == 1)
        duruslar_ += c;
    else
        ADD_FAILURE() << "the program did not stop; the screen's end:\n" << kuyruk();
}

// The order matters: output made for the old width is drawn first, then the emulator is resized,
// and only then does TIOCSWINSZ signal the program, so its redraw meets a screen already in the
// new size. A satir of 0 keeps the number of rows.
void Kisi::boyutla(unsigned short sutun, unsigned short satir)
{
    sessizligi_bekle(20ms);
    winsize w{};
    ioctl(ana_, TIOCGWINSZ, &w);
    w.ws_col = sutun;
    if (satir != 0)
        w.ws_row = satir;
#if defined(HESAP_EKRAN)
    gorunen_.boyutla(w.ws_row, w.ws_col);
#endif
    ioctl(ana_, TIOCSWINSZ, &w);
}

namespace {

volatile std::sig_atomic_t one_alinacak; // the shell-like parent's fg, asked for by SIGUSR1

void one_al_istendi(int) { one_alinacak = 1; }

} // namespace

// A shell, for as much as the tests need of one: the program runs in a process group of its own
// that has the terminal (or, in the background, does not, until fg), and each stop is reported.
void Kisi::kabuk_ol(int rapor, char **argv, char **envp, bool arka, bool ttin_yok, bool ttou_yok)
{
    // Once the job has the terminal this process is in the background, where tcsetpgrp would stop
    // it with SIGTTOU.
    signal(SIGTTOU, SIG_IGN);
    struct sigaction fg = {};
    fg.sa_handler = one_al_istendi;
    sigemptyset(&fg.sa_mask);
    sigaction(SIGUSR1, &fg, nullptr);
    const pid_t is = fork();
    if (is == 0) {
        // both sides take the terminal, as shells do: a child that ran ahead of the parent would
        // otherwise be stopped by its first terminal call
        setpgid(0, 0);
        if (!arka)
            tcsetpgrp(STDIN_FILENO, getpid());
        // Only after tcsetpgrp: until then the child relies on the ignored SIGTTOU it inherited.
        signal(SIGTTIN, ttin_yok ? SIG_IGN : SIG_DFL);
        signal(SIGTTOU, ttou_yok ? SIG_IGN : SIG_DFL);
        execve(argv[0], argv, envp);
        _exit(127);
    }
    setpgid(is, is);
    if (!arka)
        tcsetpgrp(STDIN_FILENO, is);
    // Written before any stop letter, as the constructor reads the process id first.
    if (write(rapor, &is, sizeof is) != static_cast<ssize_t>(sizeof is))
        _exit(126);
    int w;
    for (;;) {
        // looked at between short waits: a request that came just before a wait would be missed
        if (one_alinacak != 0) {
            // Cleared before the work, so a request that comes during it is kept for the next
            // round. The terminal is handed over before SIGCONT, or the program could be stopped
            // again at its first read.
            one_alinacak = 0;
            tcsetpgrp(STDIN_FILENO, is);
            kill(-is, SIGCONT);
        }
        const pid_t r = waitpid(is, &w, WUNTRACED | WNOHANG);
        if (r == 0 || (r < 0 && errno == EINTR)) {
            usleep(5000);
            continue;
        }
        if (r != is || !WIFSTOPPED(w))
            break;
        termios t;
        tcgetattr(STDIN_FILENO, &t);
        // D when the stopped program left both line mode and echo on, H when either is off, as
        // when an editor still holds the terminal.
        const char c = (t.c_lflag & (ICANON | ECHO)) == (ICANON | ECHO) ? 'D' : 'H';
        if (write(rapor, &c, 1) != 1)
            _exit(126);
    }
    // The same coding as in bitisini_bekle, which thus gets the program's own status through this
    // process.
    _exit(WIFEXITED(w) ? WEXITSTATUS(w) : 128 + WTERMSIG(w));
}

// What the terminal has shown within ms milliseconds, added to the screen; false if nothing.
bool Kisi::cek(int ms)
{
    pollfd p = {ana_, POLLIN, 0};
    char tampon[65536];
    // After a hangup poll returns at once and the read fails, so false can come before ms have
    // passed; bitisini_bekle sleeps for that reason.
    const ssize_t n = poll(&p, 1, ms) == 1 ? read(ana_, tampon, sizeof tampon) : 0;
    if (n <= 0)
        return false;
    const std::string okunan(tampon, static_cast<std::size_t>(n));
#if defined(HESAP_EKRAN)
    gorunen_.yaz(okunan);
#endif
    // The echo of a pasted line may be megabytes: its middle is nobody's concern.
    ekran_ += okunan;
    // Past 1048576 bytes only the last 65536 stay, so the size can fall and sayi no longer finds
    // what was cut. The emulator has already had every byte.
    if (ekran_.size() > (1u << 20))
        ekran_.erase(0, ekran_.size() - (64u << 10));
    return true;
}

std::size_t Kisi::sayi(const std::string &s) const
{
    std::size_t n = 0;
    // The search goes on one byte after each find, so overlapping ones count: "aa" is found twice
    // in "aaa".
    for (std::size_t i = ekran_.find(s); i != std::string::npos; i = ekran_.find(s, i + 1))
        ++n;
    return n;
}
