// SPDX-License-Identifier: MIT
// Faults of the environment, put between the program and the C library with LD_PRELOAD (Linux).
// HESAP_ARIZA="islem:fd:ilk:adet:sonuc[,...]": of the calls of islem on descriptor fd (or on any
// terminal, where fd is "tty"; on any descriptor, where it is "-"), counted from 1, adet of them
// from the ilk-th on (0: all the rest) fail with the errno named by sonuc (EINTR, EAGAIN, EIO,
// ENOMEM, ENOSPC, EACCES), return 0 ("0"), or move at most one byte ("1").  islem is read, write,
// poll or pselect (their descriptor: poll's first, the highest pselect waits on); tcgetattr, which
// then fails; open (fd "tty": the paths of terminals, under /dev); or open_memstream, fopencookie,
// funopen (libbsd's), el_init_fd or history_winit, which then return null.
// HESAP_YAZMALAR=FILE: the number of write calls on descriptor 1 so far is kept in FILE.
// HESAP_BEKLEMELER=FILE: the number of waits so far (calls of poll that may block, and of pselect).
// The C library's checked inline read and write would stand in the way of ours.
#undef _FORTIFY_SOURCE

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include <cstdio>

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

namespace {

enum Islem { OKU, YAZ, BEKLE, SEC, KIPLER, AC, BELLEK_AKISI, CEREZ_AKISI, FUNOPEN, DUZENLEYICI, GECMIS };
constexpr const char *islem_adlari[] = {"read",      "write",      "poll",           "pselect",
                                        "tcgetattr", "open",       "open_memstream", "fopencookie",
                                        "funopen",   "el_init_fd", "history_winit"};
constexpr int TERMINAL = -1, HERHANGI = -3;

struct Ariza {
    int islem;
    int fd;
    long ilk, adet;
    int sonuc; // an errno, or -1 for "return 0", or -2 for "one byte at most"
    long sayac;
};

Ariza arizalar[8];
int ariza_sayisi = -1;

int hata_kodu(const char *ad)
{
    static const struct {
        const char *ad;
        int kod;
    } adlar[] = {{"EINTR", EINTR},   {"EAGAIN", EAGAIN}, {"EIO", EIO}, {"ENOMEM", ENOMEM},
                 {"ENOSPC", ENOSPC}, {"EACCES", EACCES}, {"0", -1},    {"1", -2}};
    for (const auto &a : adlar)
        if (std::strcmp(a.ad, ad) == 0)
            return a.kod;
    std::abort();
}

void oku_ayarlari()
{
    ariza_sayisi = 0;
    const char *e = std::getenv("HESAP_ARIZA");
    if (e == nullptr)
        return;
    char ayar[512];
    std::strncpy(ayar, e, sizeof ayar - 1);
    ayar[sizeof ayar - 1] = '\0';
    char *dis = nullptr;
    for (char *parca = strtok_r(ayar, ",", &dis); parca != nullptr && ariza_sayisi < 8;
         parca = strtok_r(nullptr, ",", &dis)) {
        char *ic = nullptr;
        const char *alan[5] = {};
        int n = 0;
        for (char *a = strtok_r(parca, ":", &ic); a != nullptr && n < 5; a = strtok_r(nullptr, ":", &ic))
            alan[n++] = a;
        if (n != 5)
            std::abort();
        int islem = 0;
        while (islem < static_cast<int>(std::size(islem_adlari)) && std::strcmp(islem_adlari[islem], alan[0]) != 0)
            ++islem;
        if (islem == static_cast<int>(std::size(islem_adlari)))
            std::abort();
        arizalar[ariza_sayisi++] = {islem,
                                    std::strcmp(alan[1], "tty") == 0 ? TERMINAL
                                    : std::strcmp(alan[1], "-") == 0 ? HERHANGI
                                                                     : std::atoi(alan[1]),
                                    std::atol(alan[2]),
                                    std::atol(alan[3]),
                                    hata_kodu(alan[4]),
                                    0};
    }
}

// The fault for this call on descriptor fd (or on a terminal, where fd is TERMINAL), if there is
// one: -2 when there is none.
int ariza(int islem, int fd, size_t *boyut = nullptr)
{
    if (ariza_sayisi < 0)
        oku_ayarlari();
    for (int i = 0; i < ariza_sayisi; ++i) {
        Ariza &a = arizalar[i];
        if (a.islem != islem || (a.fd == TERMINAL ? fd != TERMINAL && isatty(fd) == 0 : a.fd >= 0 && a.fd != fd))
            continue;
        const long sira = ++a.sayac;
        if (sira < a.ilk || (a.adet != 0 && sira >= a.ilk + a.adet))
            continue;
        if (a.sonuc == -2 && boyut != nullptr) {
            *boyut = *boyut < 1 ? *boyut : 1;
            return -2;
        }
        return a.sonuc;
    }
    return -2;
}

// Counts a call, into the file named by the variable, rewritten each time: the program's last
// calls come after any destructor of ours would run.
struct Sayac {
    const char *degisken;
    int fd = -2;
    long n = 0;
};

void say(Sayac &s)
{
    if (s.fd == -2) {
        const char *yol = std::getenv(s.degisken);
        s.fd = yol != nullptr ? open(yol, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600) : -1;
    }
    if (s.fd < 0)
        return;
    char metin[24];
    const int n = std::snprintf(metin, sizeof metin, "%20ld\n", ++s.n);
    if (pwrite(s.fd, metin, static_cast<size_t>(n), 0) != n)
        std::abort();
}

Sayac yazmalar{"HESAP_YAZMALAR"}, beklemeler{"HESAP_BEKLEMELER"};

} // namespace

extern "C" ssize_t read(int fd, void *tampon, size_t boyut)
{
    static auto *gercek = reinterpret_cast<ssize_t (*)(int, void *, size_t)>(dlsym(RTLD_NEXT, "read"));
    const int a = ariza(OKU, fd, &boyut);
    if (a == -1)
        return 0;
    if (a >= 0) {
        errno = a;
        return -1;
    }
    return gercek(fd, tampon, boyut);
}

extern "C" ssize_t write(int fd, const void *veri, size_t boyut)
{
    static auto *gercek = reinterpret_cast<ssize_t (*)(int, const void *, size_t)>(dlsym(RTLD_NEXT, "write"));
    if (fd == 1)
        say(yazmalar);
    const int a = ariza(YAZ, fd, &boyut);
    if (a == -1)
        return 0;
    if (a >= 0) {
        errno = a;
        return -1;
    }
    return gercek(fd, veri, boyut);
}

extern "C" int poll(pollfd *p, nfds_t n, int zaman)
{
    static auto *gercek = reinterpret_cast<int (*)(pollfd *, nfds_t, int)>(dlsym(RTLD_NEXT, "poll"));
    if (zaman != 0)
        say(beklemeler);
    const int a = ariza(BEKLE, n > 0 ? p[0].fd : -1);
    if (a >= 0) {
        errno = a;
        return -1;
    }
    return gercek(p, n, zaman);
}

extern "C" int pselect(int n, fd_set *okunacak, fd_set *yazilacak, fd_set *hatali, const timespec *zaman,
                       const sigset_t *maske)
{
    static auto *gercek =
        reinterpret_cast<int (*)(int, fd_set *, fd_set *, fd_set *, const timespec *, const sigset_t *)>(
            dlsym(RTLD_NEXT, "pselect"));
    say(beklemeler);
    const int a = ariza(SEC, n - 1);
    if (a >= 0) {
        errno = a;
        return -1;
    }
    return gercek(n, okunacak, yazilacak, hatali, zaman, maske);
}

// A terminal's modes, which cannot be read once it has hung up.
extern "C" int tcgetattr(int fd, termios *kipler)
{
    static auto *gercek = reinterpret_cast<int (*)(int, termios *)>(dlsym(RTLD_NEXT, "tcgetattr"));
    const int a = ariza(KIPLER, fd);
    if (a >= 0) {
        errno = a;
        return -1;
    }
    return gercek(fd, kipler);
}

// Where a terminal is opened by its name.
static int ac(const char *ad, const char *yol, int bayraklar, va_list ek)
{
    static auto *gercek = reinterpret_cast<int (*)(const char *, int, ...)>(dlsym(RTLD_NEXT, ad));
    const mode_t kip = (bayraklar & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(ek, int)) : 0;
    const int a = ariza(AC, std::strncmp(yol, "/dev/", 5) == 0 ? TERMINAL : -2);
    if (a >= 0) {
        errno = a;
        return -1;
    }
    return gercek(yol, bayraklar, kip);
}

extern "C" int open(const char *yol, int bayraklar, ...)
{
    va_list ek;
    va_start(ek, bayraklar);
    const int fd = ac("open", yol, bayraklar, ek);
    va_end(ek);
    return fd;
}

extern "C" int open64(const char *yol, int bayraklar, ...)
{
    va_list ek;
    va_start(ek, bayraklar);
    const int fd = ac("open64", yol, bayraklar, ek);
    va_end(ek);
    return fd;
}

extern "C" FILE *open_memstream(char **metin, size_t *boyut)
{
    static auto *gercek = reinterpret_cast<FILE *(*)(char **, size_t *)>(dlsym(RTLD_NEXT, "open_memstream"));
    const int a = ariza(BELLEK_AKISI, HERHANGI);
    if (a >= 0 || a == -1) {
        errno = a >= 0 ? a : ENOMEM;
        return nullptr;
    }
    return gercek(metin, boyut);
}

// The stream layer's streams of its own functions: without memory they are not made.
extern "C" FILE *fopencookie(void *cerez, const char *kip, cookie_io_functions_t islevler)
{
    static auto *gercek =
        reinterpret_cast<FILE *(*)(void *, const char *, cookie_io_functions_t)>(dlsym(RTLD_NEXT, "fopencookie"));
    const int a = ariza(CEREZ_AKISI, HERHANGI);
    if (a >= 0 || a == -1) {
        errno = a >= 0 ? a : ENOMEM;
        return nullptr;
    }
    return gercek(cerez, kip, islevler);
}

// libbsd's, which the program may not be linked to: declared here as its loader sees it.
extern "C" FILE *funopen(const void *cerez, int (*oku)(void *, char *, int), int (*yaz)(void *, const char *, int),
                         off_t (*ara)(void *, off_t, int), int (*kapat)(void *))
{
    static auto *gercek =
        reinterpret_cast<FILE *(*)(const void *, int (*)(void *, char *, int), int (*)(void *, const char *, int),
                                   off_t (*)(void *, off_t, int), int (*)(void *))>(dlsym(RTLD_NEXT, "funopen"));
    const int a = ariza(FUNOPEN, HERHANGI);
    if (a >= 0 || a == -1 || gercek == nullptr) {
        errno = a >= 0 ? a : ENOMEM;
        return nullptr;
    }
    return gercek(cerez, oku, yaz, ara, kapat);
}

// libedit's, declared here as the program's loader sees them: the library is not linked to this one.
extern "C" void *el_init_fd(const char *ad, FILE *girdi, FILE *cikti, FILE *hata, int fdg, int fdc, int fdh)
{
    static auto *gercek = reinterpret_cast<void *(*)(const char *, FILE *, FILE *, FILE *, int, int, int)>(
        dlsym(RTLD_NEXT, "el_init_fd"));
    const int a = ariza(DUZENLEYICI, HERHANGI);
    if (a >= 0 || a == -1 || gercek == nullptr) {
        errno = a >= 0 ? a : ENOMEM;
        return nullptr;
    }
    return gercek(ad, girdi, cikti, hata, fdg, fdc, fdh);
}

extern "C" void *history_winit()
{
    static auto *gercek = reinterpret_cast<void *(*)()>(dlsym(RTLD_NEXT, "history_winit"));
    const int a = ariza(GECMIS, HERHANGI);
    if (a >= 0 || a == -1 || gercek == nullptr) {
        errno = a >= 0 ? a : ENOMEM;
        return nullptr;
    }
    return gercek();
}
