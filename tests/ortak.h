// SPDX-License-Identifier: MIT
// What the tests of the running program share: its texts, and starting it with chosen standard
// streams, locale and environment, reading what it prints, and waiting for its end.
#ifndef HESAP_TESTS_ORTAK_H
#define HESAP_TESTS_ORTAK_H

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include <sys/types.h>

using namespace std::chrono_literals;
using namespace std::string_literals;
using Saat = std::chrono::steady_clock;

// The program's texts, as the user sees them.
// The version label is the changelog's, which configure checks the banner in the source against.
inline const std::string BASLIK = "ZQ " HESAP_ETIKET " hesap makinesi \n";
inline const std::string ISTEM = "\nYapmak istediğiniz İşlemi Girin.(Çıkış için:E,Yardım İçin:H) \n";
inline const std::string SAYI1 = "1.Sayıyı Girin. \n";
inline const std::string SAYI2 = "2.Sayıyı Girin. \n";
inline const std::string TABAN = "Sayıyı Girin. \n";
inline const std::string US = "Üssü Girin. \n";
inline const std::string SIFIR = "sıfıra bölünemez.";
inline const std::string YANLIS = "yanlış giriş";
inline const std::string YARDIM = "\n--- ZQ HESAP MAKİNESİ YARDIM MENÜSÜ ---\n"
                                  "+ : Toplama\n"
                                  "- : Çıkarma\n"
                                  "* : Çarpma\n"
                                  "/ : Bölme\n"
                                  "u : Üs Alma (Taban ve Üs girilir)\n"
                                  "h : Bu yardım menüsünü gösterir\n"
                                  "E : Programdan çıkar\n"
                                  "---------------------------------------\n";
inline const std::string CIKTI_HATASI = "hesap: standart çıktıya yazılamadı\n";
inline const std::string GIRDI_HATASI = "hesap: standart girdi okunamadı\n";
inline const std::string BELLEK_HATASI = "hesap: sayıyı okumaya bellek yetmedi\n";

std::string cevap(const std::string &sayi);
// A two-number pass and a power pass, up to their outcome.
std::string iki(const std::string &sonuc);
std::string us(const std::string &sonuc);

// What a run prints: the banner and the first prompt, then each pass's output followed by the
// prompt of the next pass.  A run ended by the exit key or by the end of input prints no more.
std::string oturum(const std::vector<std::string> &gecisler);

// The locale the program finds: none of the Turkish ones (it stays in C, with a point), or one
// of the two made for the tests.
enum Yerel { NOKTA = 1, UTF8 = 2, ISO = 4, TURKCE = UTF8 | ISO, HEPSI = NOKTA | TURKCE };
const char *yerel_adi(int y);
std::string locpath(int y);

constexpr int KAPALI = -1; // the child gets this descriptor closed
constexpr int BORU = -2;   // the test reads this output through a pipe

// Whether descriptor fd, closed for a child, is still closed when its main runs: a library the
// tests run under with LD_PRELOAD may take it first (faketime's opens its shared memory).
bool kapali_kalir(int fd);
// The libraries this test runs under with LD_PRELOAD, if any.
std::string onceden_yuklenen();

// Starts the program with the given descriptors as its 0, 1 and 2 (each closed where KAPALI),
// LOCPATH set for the locale, the rest of the environment as it is, SIGPIPE at its default unless
// it is to be inherited (ignored, as this test program ignores it), and its address space limited
// to bellek_kb where that is not 0, with ek_ortam added to its environment.  Built with SARMALAYICI,
// the program runs under Valgrind's memcheck, whose findings change the exit status; built with
// WINE, it is hesap.exe under Wine; with CALISTIRICI, a cross build's program under its emulator.
pid_t baslat(int girdi, int cikti, int hata, int yerel, std::vector<std::string> argumanlar = {},
             bool sigpipe_varsayilan = true, unsigned long bellek_kb = 0,
             const std::vector<std::string> &ek_ortam = {});

// Waits for the program to end, killing it if it outlives the deadline: a hang fails the test
// instead of stopping the run.  Returns the exit status, or 128 + the signal that ended it; the
// seconds of CPU the program used go into *islemci where it is given.
int bitisi_bekle(pid_t pid, Saat::time_point son, double *islemci = nullptr);

// Under memcheck or an emulator the program's CPU time is mostly theirs: the checks that it
// sleeps while it waits are made only without them.
#if defined(SARMALAYICI) || defined(CALISTIRICI)
constexpr bool ISLEMCI_OLCULUR = false;
#else
constexpr bool ISLEMCI_OLCULUR = true;
#endif

// What only the streams of our own functions give: the portable stream layer flushes before every
// read, a non-blocking descriptor ends its run, and its reads and writes are the C library's own,
// below the fault library's reach.
#if defined(HESAP_AKIS_TASINABILIR)
#define KENDI_AKISI_GEREK(neden) GTEST_SKIP() << "the portable stream layer " neden
#else
#define KENDI_AKISI_GEREK(neden)
#endif

// Reads from fd until it has n bytes, it ends, or the deadline passes.
std::string oku(int fd, std::size_t n, Saat::time_point son);

// A file holding the given bytes, already unlinked, positioned at its start.
int dosya(const std::string &icerik);

struct Kosu {
    std::string cikti, hata;
    int durum;
    double islemci; // seconds of CPU
};

// What a run that prints a few passes may print, for runs whose output a test does not size.
constexpr std::size_t BIRKAC_GECIS = 4096;

// One whole run: standard input from girdi (a descriptor, or KAPALI), standard output into cikti
// (a descriptor, or BORU to read it), standard error read through a pipe.  Output is read up to
// a little more than beklenen bytes, what the test expects: a program gone wrong (a number read
// as millions of keys) is cut off there and fails the test, instead of filling the machine.
Kosu calistir(int girdi, int yerel, int cikti = BORU, const std::vector<std::string> &argumanlar = {},
              bool sigpipe_varsayilan = true, unsigned long bellek_kb = 0,
              const std::vector<std::string> &ek_ortam = {}, std::size_t beklenen = BIRKAC_GECIS);
Kosu calistir(const std::string &girdi, int yerel, const std::vector<std::string> &ek_ortam = {},
              std::size_t beklenen = BIRKAC_GECIS);

// The environment that puts the fault library before the C library, with the faults given
// (see ariza.cpp); empty where there is no fault library.  Libraries the test runs under with
// LD_PRELOAD (eatmydata, faketime) stay loaded, before it.
std::vector<std::string> arizali(const std::string &arizalar);

// A child's environment: this process's, less each variable that ek sets and each that begins with
// one of atilanlar, then ek.  Every name is there once: the loader, for one, reads the last
// LD_PRELOAD and a shell may read the first.
std::vector<std::string> cocuk_ortami(const std::vector<std::string> &ek,
                                      const std::vector<std::string> &atilanlar = {});

// Equal bytes, or where they first differ with a short window around it: a full diff of outputs
// megabytes long would itself run out of memory.
testing::AssertionResult ayni_baytlar(const std::string &beklenen, const std::string &bulunan);

// The program between two pipes, in the C locale: the test writes its input into *yaz and reads
// its output from *oku.  Its input end may be left non-blocking, as another process may leave it.
pid_t borular_arasinda(int *yaz, int *oku, bool bloklamasiz_girdi = false);

#endif
