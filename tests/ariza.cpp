// SPDX-License-Identifier: MIT
// Faults of the environment, put between the program and the C library with LD_PRELOAD (Linux).
// HESAP_ARIZA="islem:fd:ilk:adet:sonuc[,...]": of the calls of read or write on descriptor fd (or
// on any terminal, where fd is "tty"),
// counted from 1, adet of them from the ilk-th on (0: all the rest) fail with the errno named by
// sonuc (EINTR, EAGAIN, EIO, ENOMEM, ENOSPC), return 0 ("0"), or move at most one byte ("1").
// HESAP_YAZMALAR=FILE: the number of write calls on descriptor 1 so far is kept in FILE.
// The C library's checked inline read and write would stand in the way of ours.
#undef _FORTIFY_SOURCE

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <cstdio>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

struct Ariza {
    bool yazma;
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
                 {"ENOSPC", ENOSPC}, {"0", -1},          {"1", -2}};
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
        arizalar[ariza_sayisi++] = {std::strcmp(alan[0], "write") == 0,
                                    std::strcmp(alan[1], "tty") == 0 ? -1 : std::atoi(alan[1]),
                                    std::atol(alan[2]),
                                    std::atol(alan[3]),
                                    hata_kodu(alan[4]),
                                    0};
    }
}

// The fault for this call, if there is one: -2 when there is none.
int ariza(bool yazma, int fd, size_t *boyut)
{
    if (ariza_sayisi < 0)
        oku_ayarlari();
    for (int i = 0; i < ariza_sayisi; ++i) {
        Ariza &a = arizalar[i];
        if (a.yazma != yazma || (a.fd >= 0 ? a.fd != fd : isatty(fd) == 0))
            continue;
        const long sira = ++a.sayac;
        if (sira < a.ilk || (a.adet != 0 && sira >= a.ilk + a.adet))
            continue;
        if (a.sonuc == -2) {
            *boyut = *boyut < 1 ? *boyut : 1;
            return -2;
        }
        return a.sonuc;
    }
    return -2;
}

// Counts a write on descriptor 1, into the file named, rewritten each time: the program's last
// writes come after any destructor of ours would run.
void say(int fd)
{
    static int sayac = -2;
    static long yazmalar = 0;
    if (fd != 1)
        return;
    if (sayac == -2) {
        const char *yol = std::getenv("HESAP_YAZMALAR");
        sayac = yol != nullptr ? open(yol, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600) : -1;
    }
    if (sayac < 0)
        return;
    char metin[24];
    const int n = std::snprintf(metin, sizeof metin, "%20ld\n", ++yazmalar);
    if (pwrite(sayac, metin, static_cast<size_t>(n), 0) != n)
        std::abort();
}

} // namespace

extern "C" ssize_t read(int fd, void *tampon, size_t boyut)
{
    static auto *gercek = reinterpret_cast<ssize_t (*)(int, void *, size_t)>(dlsym(RTLD_NEXT, "read"));
    const int a = ariza(false, fd, &boyut);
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
    say(fd);
    const int a = ariza(true, fd, &boyut);
    if (a == -1)
        return 0;
    if (a >= 0) {
        errno = a;
        return -1;
    }
    return gercek(fd, veri, boyut);
}
