// SPDX-License-Identifier: MIT
// A person at a terminal: the program runs on a pseudo-terminal that is its controlling terminal,
// and is typed into only after the prompt it answers is on the screen.  Built with WINE, it is
// hesap.exe in Wine's console on that terminal.
#ifndef HESAP_TESTS_KISI_H
#define HESAP_TESTS_KISI_H

#include "ortak.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <csignal>
#include <sys/types.h>
#include <termios.h>

#if defined(HESAP_EKRAN)
#include "ekran.h"
#endif

// How the program is started at the terminal.
struct Baslangic {
    int yerel = UTF8;                        // the locales the program finds
    std::string locpath;                     // or the folder it finds them in
    const char *terminal_yereli = "C.UTF-8"; // the environment's LC_ALL, the terminal's encoding; null: none
    const char *term = "xterm";
    // LIDER: the program leads the terminal's session, as under script -c or ssh -t.  IS: it is a
    // job of a shell-like parent that gives the terminal to it, and continues it whenever it
    // stops.  KABUK: sh -c 'hesap; echo after=$?', the program in the shell's process group.
    // ARKA: a job of that parent left in the background (hesap &), the terminal kept by the parent.
    enum { LIDER, IS, KABUK, ARKA } kip = LIDER;
    std::vector<std::string> ortam; // more of the environment
    bool sighup_yok = false;        // SIGHUP ignored, as under nohup
    std::string dizin;              // the folder it runs in, if not this one
    bool bloklamasiz = false;       // the terminal left non-blocking by another process
    unsigned long bellek_kb = 0;    // the address space limited

    bool ttin_yok = false, ttou_yok = false;   // SIGTTIN, SIGTTOU ignored, as after trap '' TTIN TTOU
    bool hata_boruya = false;                  // standard error into a pipe, to be read after a hang-up
    unsigned short satirlar = 0, sutunlar = 0; // the window at the start, if not the usual one
    bool duzenleyicisiz = false;               // no editor is to take the terminal: keys are typed at once
    int girdi = -1, cikti = -1;                // standard input, output come from, go there (descriptors)
    bool kesme_tusu_yok = false;               // the terminal's own interrupt key off (stty -isig): Ctrl-C is a key
    bool kod_sayfasi = false;                  // Windows: cmd /c "chcp & hesap.exe & chcp", chcp's to standard error
    bool yalniz_yazilir = false;               // standard input is the terminal opened write-only (0>/dev/tty)
    bool denetimsiz = false;                   // not the session's controlling terminal, as under su -c or setsid
    tcflag_t yerel_kipsiz = 0;                 // local modes the terminal starts without, as after stty -echoctl
};

class Kisi {
  public:
    // The window the terminal starts with.
    static constexpr unsigned short SATIRLAR = 24, SUTUNLAR = 80;

    explicit Kisi(const Baslangic &b = {});
    ~Kisi();
    Kisi(const Kisi &) = delete;
    Kisi &operator=(const Kisi &) = delete;

    // Waits until the screen has shown the operation prompt n times in all.
    void istemi_bekle(std::size_t n) { bekle("Girin.(Çıkış için:E,Yardım İçin:H)", n); }
    // Waits until the screen has shown s n times in all.
    void bekle(const std::string &s, std::size_t n = 1);
    // Reads what the terminal shows until nothing more comes for a while: the screen as it stays.
    void sessizligi_bekle(std::chrono::milliseconds ara = 300ms);
    // Types, as fast as a paste, reading the screen meanwhile so that the echo never blocks.  Where
    // there is an editor, only once it has the terminal: keys typed before are the terminal's own,
    // and an end of input among them would be lost, as it would be for a person that quick.
    void yaz(const std::string &tuslar);
    // Types at once, without reading the screen or waiting for the editor: keys that arrive while
    // the program is busy writing (a few bytes, which the terminal holds).
    void hemen_yaz(const std::string &tuslar);
    // From now on the program reads without the editor (or Wine's console): keys are typed at once.
    void duzenleyicisiz() { duzenleyici_ = false; }
    // Ends its side of the terminal: a hang-up.
    void kapat();
    // Writes to the terminal as another program on it does (the shell, on a stop and fg).
    void baska_yazar(const std::string &metin);
    // What the program wrote to standard error, where it went into a pipe.
    std::string hata();
    int bitisini_bekle();
    // Whether the program has ended within ara, reading the screen meanwhile; it is left to
    // bitisini_bekle to collect.
    bool bitti(std::chrono::milliseconds ara);
    bool ayni_kipler() const;
    // The terminal's modes put back as they were found, as a shell does when its job stops.
    void kiplere_don() const;
    // Whether the terminal still reads its own lines once the program waits for a key: no editor
    // took it.
    bool kendi_satirlari();
    // Waits until the line editor (or Wine's console) has the terminal: it reads keys one by one,
    // no longer the terminal's own lines.
    void duzenleyiciyi_bekle();
    // Waits until the shell-like parent has seen the program stop.
    void durusu_bekle();
    // fg: the shell-like parent gives the job the terminal and continues it.
    void one_al() const { kill(pid_, SIGUSR1); }
    // What the shell-like parent saw at each stop: 'D' the terminal given back, 'H' still raw.
    const std::string &duruslar() const { return duruslar_; }
    // The window resized, as a terminal does it: what the program wrote before is drawn in the old
    // size, then the window changes, then the program is told.
    void boyutla(unsigned short sutun, unsigned short satir = 0);
    std::size_t gorulme(const std::string &s) const { return sayi(s); }
    pid_t program() const { return program_; }
    pid_t ebeveyn() const { return pid_; }
    // Seconds of CPU the program used; 0 where they are mostly memcheck's or an emulator's.
    double islemci() const { return ISLEMCI_OLCULUR ? islemci_ : 0; }
    // The bytes the terminal has shown (of a long run, the last of them).
    const std::string &ekran() const { return ekran_; }
    std::string kuyruk() const { return ekran_.substr(ekran_.size() < 600 ? 0 : ekran_.size() - 600); }
#if defined(HESAP_EKRAN)
    // The screen they drew, as a terminal shows it.
    const Ekran &gorunen() const { return gorunen_; }
    // Waits until the screen shows what kosul asks for (false if it never does within 20 s), then
    // until it stays so.
    bool gorunene_dek(const std::function<bool(const Ekran &)> &kosul);
#endif

  private:
    [[noreturn]] static void kabuk_ol(int rapor, char **argv, char **envp, bool arka, bool ttin_yok, bool ttou_yok);
    bool cek(int ms);
    std::size_t sayi(const std::string &s) const;
    int ana_ = -1, rapor_ = -1, hata_ = -1;
    bool duzenleyici_ = false; // the program reads through a line editor, or Wine's console
    pid_t pid_ = -1, program_ = -1;
    termios ilk_{};
    std::string ekran_, duruslar_;
    double islemci_ = 0;
#if defined(HESAP_EKRAN)
    Ekran gorunen_{SATIRLAR, 80};
#endif
};

#if defined(WINE) || !defined(HESAP_SATIR_DUZENLEME)
#define DUZENLEYICI_GEREK() GTEST_SKIP() << "the line editor is libedit's, at a POSIX terminal";
#else
#define DUZENLEYICI_GEREK()
#endif

// What a terminal shows is read through libvterm, where the tests were built with it.
#if defined(HESAP_EKRAN)
#define EKRAN_GEREK()
#else
#define EKRAN_GEREK() GTEST_SKIP() << "the screen is read through libvterm, which this build did not find";
#endif

#endif
