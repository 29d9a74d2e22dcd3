// SPDX-License-Identifier: MIT
// Signals from outside the terminal's keys: stops and continues sent by other processes, a stop
// while the output waits for the terminal, and Ctrl-C once the program has been continued.
#include "kisi.h"
#include "ortak.h"

#include <csignal>
#include <string>
#include <thread>

namespace {

// Stopped and continued by another process (or only continued) while a line is typed, with the
// terminal's modes put back to cooked by the shell meanwhile or left as the stop found them: the
// line goes on in the editor's own modes (Backspace is the editor's, not the terminal's), and
// Ctrl-C then still ends the program with the terminal as it was found.  The line and its question
// are drawn again only where something else had the terminal meanwhile: continues that find the
// program running, or a stop that left the editor's modes, draw nothing.
TEST(Sinyal, DisaridanDurupSurer)
{
    DUZENLEYICI_GEREK();
    const struct {
        const char *ad;
        int durdur; // the signal that stops it, 0 for none
        bool kabuk_kipleri, cizilir;
    } durumlar[] = {
        {"SIGCONT alone, three times", 0, false, false},
        {"SIGSTOP, modes put back by the shell, SIGCONT", SIGSTOP, true, true},
        {"SIGSTOP, modes left, SIGCONT", SIGSTOP, false, false},
        {"SIGTSTP, modes put back by the shell, SIGCONT", SIGTSTP, true, true},
    };
    for (const auto &d : durumlar) {
        Baslangic b;
        b.kip = Baslangic::IS;
        Kisi kisi(b);
        kisi.istemi_bekle(1);
        kisi.yaz("+ 2");
        kisi.bekle("+ 2");
        const std::size_t cizilen = kisi.gorulme("+ 2");
        if (d.durdur != 0) {
            kill(kisi.program(), d.durdur);
            kisi.durusu_bekle();
            if (d.kabuk_kipleri)
                kisi.kiplere_don();
        }
        for (int i = 0; i < (d.durdur == 0 ? 3 : 1); ++i)
            kill(kisi.program(), SIGCONT);
        if (d.cizilir) {
            kisi.bekle("+ 2", cizilen + 1); // drawn again: a person types on
        } else {
            kisi.sessizligi_bekle();
            EXPECT_EQ(kisi.gorulme("+ 2"), cizilen) << d.ad << "; the screen's end:\n" << kisi.kuyruk();
            EXPECT_EQ(kisi.gorulme("Girin.(Çıkış için:E,Yardım İçin:H)"), 1u) << d.ad;
        }
        kisi.yaz("\x7f"
                 "3 4\r");
        kisi.bekle("Cevap: 7"); // the question drawn again is no answer yet
        kisi.yaz("\x03");
        EXPECT_EQ(kisi.bitisini_bekle(), 128 + SIGINT) << d.ad;
        EXPECT_NE(kisi.ekran().find("Cevap: 7\r"), std::string::npos) << d.ad << "; the screen's end:\n"
                                                                      << kisi.kuyruk();
        EXPECT_TRUE(kisi.ayni_kipler()) << d.ad;
    }
}

// A stop while the output waits for a terminal that does not take it: continued, every byte of it
// arrives, once.
TEST(Sinyal, CiktiBeklerkenDurupSurer)
{
    DUZENLEYICI_GEREK();
    for (const int durdur : {SIGTSTP, SIGSTOP}) {
        Baslangic b;
        b.kip = Baslangic::IS;
        Kisi kisi(b);
        kisi.istemi_bekle(1);
        constexpr std::size_t kez = 1000; // the help this many times: far more than the terminal holds
        kisi.yaz(std::string(kez, 'h') + "\r");
        std::this_thread::sleep_for(300ms); // not read: the program waits to write
        kill(kisi.program(), durdur);
        kisi.durusu_bekle();
        kill(kisi.program(), SIGCONT);
        kisi.istemi_bekle(kez + 1);
        kisi.yaz("\x04");
        EXPECT_EQ(kisi.bitisini_bekle(), 0) << strsignal(durdur);
        EXPECT_EQ(kisi.gorulme("--- ZQ HESAP MAKİNESİ YARDIM MENÜSÜ ---"), kez) << strsignal(durdur);
        EXPECT_EQ(kisi.gorulme("Girin.(Çıkış için:E,Yardım İçin:H)"), kez + 1) << strsignal(durdur);
    }
}

} // namespace
