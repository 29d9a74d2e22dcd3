// SPDX-License-Identifier: MIT
// Between two lines at a terminal: the editor's modes stay in force, so what is typed while the
// program writes its answers is the editor's to read, never the kernel's to echo or to take.
#include "kisi.h"
#include "ortak.h"

#include <string>

namespace {

// Keys typed while the program is still writing (the help, far more of it than the terminal
// holds, so that it waits for the screen between two lines): a line and Ctrl-D after it, each
// read as if typed later; the line is shown once, by the editor, and the end of input ends it.
TEST(Arada, OndenYazilanTuslar)
{
    DUZENLEYICI_GEREK();
    for (const bool satirla : {true, false}) {
        Kisi kisi;
        kisi.istemi_bekle(1);
        kisi.yaz(std::string(1000, 'h') + "\r");
        kisi.bekle("--- ZQ HESAP MAKİNESİ YARDIM MENÜSÜ ---");
        kisi.hemen_yaz(satirla ? "+ 2 3\r\x04" : "\x04");
        EXPECT_EQ(kisi.bitisini_bekle(), 0) << (satirla ? "a line and Ctrl-D" : "Ctrl-D") << "; the screen's end:\n"
                                            << kisi.kuyruk();
        if (satirla) {
            EXPECT_EQ(kisi.gorulme("+ 2 3"), 1u) << kisi.kuyruk();
            EXPECT_EQ(kisi.gorulme("Cevap: 5\r"), 1u) << kisi.kuyruk();
        }
        EXPECT_TRUE(kisi.ayni_kipler());
    }
}

// A paste of many short lines, written in pieces as a terminal passes a paste on: each line is
// echoed once, by the editor, and each is answered.
TEST(Arada, YapistirilanSatirlarBirKezGorunur)
{
    DUZENLEYICI_GEREK();
    constexpr std::size_t kez = 2000;
    std::string satirlar;
    for (std::size_t i = 0; i < kez; ++i)
        satirlar += "+ 1 2\r";
    Kisi kisi;
    kisi.istemi_bekle(1);
    kisi.yaz(satirlar);
    kisi.istemi_bekle(kez + 1);
    kisi.yaz("\x04");
    EXPECT_EQ(kisi.bitisini_bekle(), 0);
    EXPECT_EQ(kisi.gorulme("Cevap: 3\r"), kez);
    EXPECT_EQ(kisi.gorulme("+ 1 2"), kez) << "lines shown twice (or not at all); the screen's end:\n" << kisi.kuyruk();
}

} // namespace
