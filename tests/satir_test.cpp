// SPDX-License-Identifier: MIT
// Details of editing a line: what Ctrl-D does inside a line, which lines come back with the arrow
// keys, and a letter whose bytes arrive one read at a time.
#include "kisi.h"
#include "ortak.h"

#include <string>
#include <thread>

namespace {

// Ctrl-D inside a line deletes the character under the cursor, and at its end does nothing: the
// input goes on.
TEST(Satir, CtrlDSatirIcinde)
{
    DUZENLEYICI_GEREK();
    Kisi kisi;
    kisi.istemi_bekle(1);
    kisi.yaz("+ 123\x1b[D\x1b[D\x04"); // on the 2: + 13
    kisi.yaz("\x05\x04");              // at the end: nothing
    kisi.yaz(" 4\r");
    kisi.istemi_bekle(2);
    kisi.yaz("\x04");
    EXPECT_EQ(kisi.bitisini_bekle(), 0);
    EXPECT_NE(kisi.ekran().find("Cevap: 17\r"), std::string::npos) << kisi.kuyruk();
}

// A line enters the history when it has something on it, a one-key line too; an empty one does
// not, so the up arrow passes over it.
TEST(Satir, GecmiseGirenler)
{
    DUZENLEYICI_GEREK();
    Kisi kisi;
    kisi.istemi_bekle(1);
    kisi.yaz("+ 1 2\r");
    kisi.istemi_bekle(2);
    kisi.yaz("\r");
    std::this_thread::sleep_for(100ms); // the empty line read, the editor waits for the next
    kisi.yaz("\x1b[A\r");               // the line before the empty one
    kisi.istemi_bekle(3);
    kisi.yaz("h\r");
    kisi.istemi_bekle(4);
    kisi.yaz("\x1b[A\r"); // h again
    kisi.istemi_bekle(5);
    kisi.yaz("\x04");
    EXPECT_EQ(kisi.bitisini_bekle(), 0);
    EXPECT_EQ(kisi.gorulme("Cevap: 3\r"), 2u) << kisi.kuyruk();
    EXPECT_EQ(kisi.gorulme("--- ZQ HESAP MAKİNESİ YARDIM MENÜSÜ ---"), 2u) << kisi.kuyruk();
}

// A Turkish letter whose two bytes come in two reads is still one letter: on the screen, and to
// the dialogue, which then reads it as it would from a pipe (the number ends before it, and each
// byte is a key).
TEST(Satir, HarfIkiOkumadaGelir)
{
    DUZENLEYICI_GEREK();
    Kisi kisi;
    kisi.istemi_bekle(1);
    kisi.yaz("+ 2 \xc5");
    std::this_thread::sleep_for(100ms);
    kisi.yaz("\x9f");
    kisi.bekle("+ 2 ş");
    kisi.yaz("3\r");
    kisi.istemi_bekle(5);
    kisi.yaz("\x04");
    EXPECT_EQ(kisi.bitisini_bekle(), 0);
    const Kosu boru = calistir("+ 2 ş3\n", UTF8);
    EXPECT_NE(boru.cikti.find(cevap("2") + ISTEM + YANLIS + ISTEM + YANLIS + ISTEM + YANLIS + ISTEM),
              std::string::npos);
    EXPECT_NE(kisi.ekran().find("Cevap: 2\r"), std::string::npos) << kisi.kuyruk();
    EXPECT_EQ(kisi.gorulme(YANLIS), 3u) << kisi.kuyruk();
}

} // namespace
