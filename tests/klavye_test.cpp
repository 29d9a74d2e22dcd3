// SPDX-License-Identifier: MIT
// The keys as a person at a real terminal sends them, through the whole path: vi's keymaps, the
// keypad in application mode, a terminal's reply arriving in a line, and the Linux console's
// function keys.  At every Enter the dialogue reads what the line shows.
#include "kisi.h"
#include "ortak.h"

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

// An editrc that chooses vi's keymaps; removed with the object.
class ViAyari {
  public:
    ViAyari()
    {
        const int fd = mkstemp(yol_);
        if (fd >= 0) {
            yazildi_ = write(fd, "bind -v\n", 8) == 8;
            close(fd);
        }
    }
    ~ViAyari() { unlink(yol_); }
    ViAyari(const ViAyari &) = delete;
    ViAyari &operator=(const ViAyari &) = delete;
    bool hazir() const { return yazildi_; }
    std::string ortam() const { return "EDITRC="s + yol_; }

  private:
    char yol_[32] = "/tmp/hesap-vi-XXXXXX";
    bool yazildi_ = false;
};

// Each case typed at the operation prompt with Enter: the answer the screen then shows.
struct Satir {
    std::string tuslar, cevap;
};

void cevaplar(const std::vector<Satir> &satirlar, const Baslangic &b)
{
    for (const Satir &s : satirlar) {
        Kisi kisi(b);
        kisi.istemi_bekle(1);
        kisi.yaz(s.tuslar + "\r");
        kisi.istemi_bekle(2);
        kisi.yaz("\x04");
        EXPECT_EQ(kisi.bitisini_bekle(), 0) << testing::PrintToString(s.tuslar);
        EXPECT_NE(kisi.ekran().find("Cevap: " + s.cevap + "\r"), std::string::npos)
            << b.term << " " << testing::PrintToString(s.tuslar) << "\n"
            << kisi.kuyruk();
    }
}

// In vi's insert mode Home, End and the cursor keys move the cursor, in every encoding, and the
// digits typed after them are kept; in its command mode too.
TEST(Klavye, ViKiplerindeTuslar)
{
    DUZENLEYICI_GEREK();
    const ViAyari vi;
    ASSERT_TRUE(vi.hazir());
    Baslangic b;
    b.ortam = {vi.ortam()};
    std::vector<Satir> satirlar;
    const char *const bas[] = {"\x1b[1~", "\x1b[7~", "\x1b[H", "\x1bOH"};
    const char *const son[] = {"\x1b[4~", "\x1b[8~", "\x1b[F", "\x1bOF"};
    for (std::size_t i = 0; i < 4; ++i)
        satirlar.push_back({"1 2"s + bas[i] + "+ " + son[i] + "9", "30"}); // + 1 29
    satirlar.push_back({"+ 1 2\x1b[D\x1b[D3\x1b[C\x1b[C7", "40"});         // + 13 27
    satirlar.push_back({"+ 1 29\x1b[D\x1b[3~", "3"});                      // Delete under the cursor
    // in command mode (ESC, then 0 to the line's start): End onto the last character, Left, Delete
    satirlar.push_back({"+ 1 23\x1b"
                        "0\x1b[4~\x1b[D\x1b[3~",
                        "4"});
    cevaplar(satirlar, b);
}

// The keypad left in application mode by an earlier program: its digits, operators and Enter.
TEST(Klavye, UygulamaTusTakimi)
{
    DUZENLEYICI_GEREK();
    cevaplar({{"\x1bOk \x1bOq\x1bOr \x1bOs", "15"}, // + 12 3
              {"\x1bOj 1\x1bOl5 \x1bOt", "6"},      // * 1,5 4
              {"\x1bOm \x1bOy \x1bOp\x1bOx", "1"}}, // - 9 08
             {});
    // KP Enter ends the line
    Kisi kisi;
    kisi.istemi_bekle(1);
    kisi.yaz("+ 2 3\x1bOM");
    kisi.istemi_bekle(2);
    kisi.yaz("\x04");
    EXPECT_EQ(kisi.bitisini_bekle(), 0);
    EXPECT_NE(kisi.ekran().find("Cevap: 5\r"), std::string::npos) << kisi.kuyruk();
}

// A terminal's replies, as they arrive when another program asked just before: left out whole.
TEST(Klavye, YanitlarSatiraGirmez)
{
    DUZENLEYICI_GEREK();
    cevaplar({{"+ 1 2\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c", "3"},
              {"+ 1 2\x1b]11;rgb:ffff/ffff/ffff\x1b\\", "3"},
              {"+ 1 2\x1b]11;rgb:0000/0000/0000\a", "3"},
              {"+ 1 2\x1bP1$r0m\x1b\\", "3"},
              {"+ 1 2\x1b[M !!", "3"},
              {"+ 1 2\x1b[<0;12;5M\x1b[<0;12;5m", "3"}},
             {});
}

// The Linux console's F5 is ESC [ [ E: at the operation prompt it is no E, the exit key.
TEST(Klavye, LinuxKonsolununF5i)
{
    DUZENLEYICI_GEREK();
    Baslangic b;
    b.term = "linux";
    cevaplar({{"\x1b[[E+ 1 2", "3"}, {"+ 1 2\x1b[[E9", "30"}, {"+ 1 2\x1b[23$\x1b[24$", "3"}}, b);
}

// Keys typed one after another, a pause between (where an ESC may go alone or with the key after
// it: either way the same line), then Enter: the answer the screen shows.
void parca_parca(const std::vector<std::string> &parcalar, const std::string &cevap)
{
    Kisi kisi;
    kisi.istemi_bekle(1);
    for (const std::string &p : parcalar) {
        kisi.yaz(p);
        std::this_thread::sleep_for(200ms);
    }
    kisi.yaz("\r");
    kisi.bekle("Cevap: " + cevap + "\r");
    kisi.yaz("\x04");
    EXPECT_EQ(kisi.bitisini_bekle(), 0) << testing::PrintToString(parcalar);
    EXPECT_NE(kisi.ekran().find("Cevap: " + cevap + "\r"), std::string::npos) << kisi.kuyruk();
}

// In the emacs keymap ESC or Alt and a digit is the digit, not a repeat count that takes the next
// one; ESC and Enter is Enter; Alt-x does not open the editor's command line, whose parser crashes.
TEST(Klavye, EscVeAlt)
{
    DUZENLEYICI_GEREK();
    parca_parca({"+ 1 ", "\x1b", "5", "2"}, "53");
    parca_parca({"+ 1 \x1b"
                 "52"},
                "53");
    parca_parca({"+ 1 2", "\x1b"}, "3"); // the Enter after it
    parca_parca({"+ 1 2", "\x1bx", "'"}, "3");
}

// A sequence begun, then far more of it at once than the key reader's buffer holds (a reply of
// hundreds of bytes): the whole of it is taken, and the keys after it are keys.
TEST(Klavye, UzunDiziTamponuTasirmaz)
{
    DUZENLEYICI_GEREK();
    parca_parca({"+ 1 2", "\x1b[", std::string(400, '1') + "~9"}, "30");
    parca_parca({"+ 1 2", "\x1b]", std::string(1000, 'x') + "\a9"}, "30");
}

// Ctrl-V (and Ctrl-Space) would put the next key into the line as it is: Enter or Ctrl-J there
// would be a line feed inside the line, read as two lines.  They do nothing: Enter ends the line.
TEST(Klavye, SatirIcindeSatirSonuYok)
{
    DUZENLEYICI_GEREK();
    for (const char *tus : {"\x16\r", "\x16\n", "\x00\n"}) {
        Kisi kisi;
        kisi.istemi_bekle(1);
        kisi.yaz("+ 1"s + std::string(tus, 2));
        kisi.bekle(SAYI2.substr(0, SAYI2.size() - 2)); // the line ended: the second number is asked for
        kisi.yaz("2\r");
        kisi.bekle("Cevap: 3\r");
        kisi.yaz("\x04");
        EXPECT_EQ(kisi.bitisini_bekle(), 0) << testing::PrintToString(tus);
    }
}

// Bytes beyond Unicode (four-byte forms past U+10FFFF, five- and six-byte forms), which a C
// library may decode: broken bytes, left out alone.
TEST(Klavye, UnicodeOtesiAtlanir)
{
    DUZENLEYICI_GEREK();
    cevaplar({{"+ 1 \xf4\x90\x80\x80"
               "2",
               "3"},
              {"+ 1 2\xf7\xbf\xbf\xbf\xf8\x88\x80\x80\x80", "3"}},
             {});
}

} // namespace
