// SPDX-License-Identifier: MIT
// The key decoder alone: bytes as terminals send them, in the pieces reads may bring them and cut
// in time, and the keys the editor is given for them.  Every key of ten terminals' descriptions
// (terminfo_tuslari.inc) is either an editing key's action, a keypad key's character, or nothing.
#include "duzenleyici/tuslar.h"

#include <gtest/gtest.h>
#include <locale.h>
#include <string>
#include <vector>

namespace {

struct TerminfoTusu {
    const char *terminal, *ad, *dizi;
};

const TerminfoTusu TERMINFO_TUSLARI[] = {
#include "terminfo_tuslari.inc"
};

// In the keys decoded, an action is written as a character beyond Unicode, which none can be.
wchar_t yaz(Eylem e) { return static_cast<wchar_t>(0x110000 + static_cast<int>(e)); }
const std::wstring SOL(1, yaz(Eylem::SOLA)), SAG(1, yaz(Eylem::SAGA)), YUKARI(1, yaz(Eylem::YUKARI)),
    ASAGI(1, yaz(Eylem::ASAGI)), BAS(1, yaz(Eylem::BASA)), SON(1, yaz(Eylem::SONA)), SIL(1, yaz(Eylem::SIL));

// Among the pieces: the reader waited in vain for the next byte (where the decoder waits briefly).
const std::string BEKLEME = "<bekleme>";

// The keys decoded from the pieces, each read after the one before had been decoded as far as it
// went; at the end, the reader waits as it would.
std::wstring coz(const std::vector<std::string> &parcalar, const KendiTuslari *kendi = nullptr)
{
    TusDurumu d{};
    d.kendi = kendi;
    std::wstring tuslar;
    auto cozulebildigince = [&](const std::string &tampon) {
        std::size_t bas = 0;
        for (;;) {
            const Cozulen c =
                tus_coz(&d, reinterpret_cast<const unsigned char *>(tampon.data()) + bas, tampon.size() - bas);
            EXPECT_LE(c.alinan, tampon.size() - bas);
            bas += c.alinan;
            if (!c.tus_var)
                break;
            tuslar += c.eylem == Eylem::KARAKTER ? c.tus : yaz(c.eylem);
        }
        EXPECT_EQ(bas, tampon.size()) << "bytes left undecoded";
    };
    auto bekle = [&] {
        if (esc_bekliyor(d)) {
            d.sure_doldu = true;
            cozulebildigince("");
        }
    };
    for (const std::string &p : parcalar) {
        if (p == BEKLEME)
            bekle();
        else
            cozulebildigince(p);
    }
    bekle();
    return tuslar;
}

class Tuslar : public ::testing::Test {
  protected:
    void SetUp() override
    {
        yerel_ = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
        if (yerel_ == locale_t{})
            GTEST_SKIP() << "no C.UTF-8 locale";
        eski_ = uselocale(yerel_);
    }
    void TearDown() override
    {
        if (yerel_ != locale_t{}) {
            uselocale(eski_);
            freelocale(yerel_);
        }
    }

  private:
    locale_t yerel_{}, eski_{};
};

struct Durum {
    const char *ad;
    std::vector<std::string> parcalar;
    std::wstring tuslar;
};

TEST_F(Tuslar, Tablo)
{
    const std::string uzun_dizgi(DIZGI_EN_UZUN, 'a');
    const std::vector<Durum> durumlar = {
        {"plain keys", {"+ 1 2,5\r"}, L"+ 1 2,5\r"},
        {"a Turkish letter", {"\xc5\x9f\xc4\xb1"}, L"\u015f\u0131"},
        {"a letter in two reads", {"\xc5", "\x9f"}, L"\u015f"},
        {"a cursor key", {"1\x1b[D2"}, L"1" + SOL + L"2"},
        {"SS3 cursor keys", {"\x1bOA\x1bOH"}, YUKARI + BAS},
        {"Home and End as rxvt and tmux send them", {"\x1b[1~\x1b[4~\x1b[7~\x1b[8~"}, BAS + SON + BAS + SON},
        {"Delete", {"\x1b[3~"}, SIL},
        {"a cursor key in pieces", {"\x1b", "[", "D"}, SOL},
        {"F5, F12, PgUp, PgDn, Insert left out", {"1\x1b[15~\x1b[24~\x1b[5~\x1b[6~\x1b[2~2"}, L"12"},
        {"F1 (SS3) left out", {"1\x1bOP2"}, L"12"},
        {"modified cursor keys left out", {"1\x1b[1;5C\x1b[1;2A2"}, L"12"},
        {"an unknown key in pieces", {"1\x1b[", "1", "5~2"}, L"12"},
        {"a paste's brackets", {"\x1b[200~+ 5 6\x1b[201~"}, L"+ 5 6"},
        {"a bracket split across reads", {"+ 5 \x1b[2", "00~6\x1b[20", "1~"}, L"+ 5 6"},
        {"the keypad in application mode",
         {"\x1bOk\x1bOm\x1bOj\x1bOo\x1bOn\x1bOl\x1bOp\x1bOq\x1bOy\x1bOX\x1bOM"},
         L"+-*/.,019=\r"},
        {"the Linux console's F1 to F5", {"1\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E2"}, L"12"},
        {"rxvt's shifted and controlled keys", {"1\x1b[23$\x1b[24$\x1b[23@\x1b[3$\x1b[7$\x1b[8$\x1b[2^2"}, L"12"},
        {"SS3 with parameters", {"1\x1bO2P\x1bO1;2P\x1bO5A2"}, L"12"},
        {"Alt and a whole sequence", {"1\x1b\x1b[D\x1b\x1b[7~\x1b\x1b[15~\x1b\x1bOA2"}, L"12"},
        {"xterm's device attributes", {"+ 1 2\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c"}, L"+ 1 2"},
        {"a reply in pieces", {"+ 1 2\x1b[?64;1;2;6;9;1", "5;16;17;18;21;22;28c"}, L"+ 1 2"},
        {"a colour reply ended by ST", {"1\x1b]11;rgb:ffff/ffff/ffff\x1b\\2"}, L"12"},
        {"a colour reply ended by BEL", {"1\x1b]11;rgb:ffff/ffff/ffff\a2"}, L"12"},
        {"a DCS reply", {"1\x1bP1$r0m\x1b\\2"}, L"12"},
        {"APC, PM and SOS strings", {"1\x1b_Gi=1;OK\x1b\\\x1b^x\x1b\\\x1bXy\x1b\\2"}, L"12"},
        {"a string in pieces", {"1\x1b]11;rgb:ff", "ff/0000/0000\x1b", "\\2"}, L"12"},
        {"an X10 mouse report",
         {"1\x1b[M !!\x1b[M#\xff\xff"
          "2"},
         L"12"},
        {"a mouse report in pieces", {"1\x1b[M", " ", "!!2"}, L"12"},
        {"SGR mouse reports", {"1\x1b[<0;12;5M\x1b[<0;12;5m2"}, L"12"},
        {"a cursor position report, a mode report, focus", {"1\x1b[12;40R\x1b[?2004;1$y\x1b[I\x1b[O2"}, L"12"},
        {"a CSI past any bound", {"1\x1b[" + std::string(300, '1') + "~2"}, L"12"},
        {"a string's terminator lost", {"\x1b]" + uzun_dizgi + "12"}, L"12"},
        {"a string cut by another sequence", {"1\x1b]0;x\x1b[D2"}, L"1" + SOL + L"2"},
        {"CAN cancels a sequence",
         {"1\x1b[1\x18"
          "2"},
         L"12"},
        {"a control ends a sequence and is a key", {"1\x1b[1\r"}, L"1\r"},
        {"ESC alone, its next byte not come in time", {"\x1b"}, L"\x1b"},
        {"ESC [ awaits its rest", {"1\x1b[", BEKLEME, "D2"}, L"1" + SOL + L"2"},
        {"a sequence cut in time after its parameters", {"1\x1b[1", BEKLEME, "5~2"}, L"12"},
        {"a sequence cut in time after its ESC", {"1\x1b", BEKLEME, "[D2"}, L"1\x1b" + SOL + L"2"},
        {"an SS3 cut in time after its ESC", {"1\x1b", BEKLEME, "OA2"}, L"1\x1b" + YUKARI + L"2"},
        {"a reply cut in time after its ESC",
         {"1\x1b", BEKLEME, "[?64;1;2c2"},
         L"1\x1b"
         L"2"},
        {"Alt and a letter",
         {"\x1b"
          "b"},
         L"\x1b"
         L"b"},
        {"Alt and Enter is Enter", {"+ 1 2\x1b\r"}, L"+ 1 2\r"},
        {"ESC twice and a key", {"\x1b\x1bx"}, L"\x1bx"},
        {"the Linux console's Shift-Tab", {"1\x1b\t2"}, L"12"},
        {"a broken character: only it is left out",
         {"1\xc3"
          "2"},
         L"12"},
        {"a broken character before Enter", {"+ 1 2\xc3\r"}, L"+ 1 2\r"},
        {"a broken character before a sequence", {"12\xc3\x1b[D3"}, L"12" + SOL + L"3"},
        {"a three-byte character broken after two",
         {"1\xe2\x82"
          "2"},
         L"12"},
        {"a byte that begins no character",
         {"1\xff"
          "2"},
         L"12"},
        {"a lone continuation byte",
         {"1\x80"
          "2"},
         L"12"},
        {"beyond Unicode: four bytes",
         {"1\xf4\x90\x80\x80\xf7\xbf\xbf\xbf"
          "2"},
         L"12"},
        {"beyond Unicode: five and six bytes",
         {"1\xf8\x88\x80\x80\x80\xfc\x84\x80\x80\x80\x80"
          "2"},
         L"12"},
        {"the last character of Unicode", {"\xf4\x8f\xbf\xbf"}, L"\U0010ffff"},
    };
    for (const Durum &d : durumlar)
        EXPECT_EQ(coz(d.parcalar), d.tuslar) << d.ad;
}

// What a key of a terminal's description must give: its action, its character, or nothing.
std::vector<std::wstring> olabilenler(const std::string &ad, const std::string &dizi)
{
    const struct {
        const char *ad;
        std::wstring tus;
    } bilinenler[] = {
        {"kcub1", SOL},
        {"kcuf1", SAG},
        {"kcuu1", YUKARI},
        {"kcud1", ASAGI},
        {"khome", BAS},
        {"kend", SON},
        {"kdch1", SIL},
        {"kent", L"\r"},
        {"kpADD", L"+"},
        {"kpSUB", L"-"},
        {"kpMUL", L"*"},
        {"kpDIV", L"/"},
        {"kpDOT", L"."},
        {"kpCMA", L","},
        {"kpZRO", L"0"},
        // Find and Select, where a PC's keyboard has Home and End
        {"kfnd", BAS},
        {"kslt", SON},
    };
    for (const auto &b : bilinenler)
        if (ad == b.ad)
            return {b.tus};
    // the keypad's corners and centre: digits in application mode, nothing as cursor keys
    const struct {
        const char *ad;
        const wchar_t *tus;
    } tus_takimi[] = {{"ka1", L"7"}, {"ka2", L"8"}, {"ka3", L"9"}, {"kb1", L"4"}, {"kb2", L"5"},
                      {"kb3", L"6"}, {"kc1", L"1"}, {"kc2", L"2"}, {"kc3", L"3"}};
    for (const auto &t : tus_takimi)
        if (ad == t.ad)
            return {t.tus, L""};
    if (dizi.size() == 1) // Backspace, Ctrl-Z: the control key itself
        return {std::wstring(1, static_cast<wchar_t>(static_cast<unsigned char>(dizi[0])))};
    return {L""};
}

TEST_F(Tuslar, TerminallerinTuslari)
{
    for (const TerminfoTusu &t : TERMINFO_TUSLARI) {
        std::string dizi = t.dizi;
        if (std::string(t.ad) == "kmous") // the report's start: the whole report
            dizi += dizi == "\x1b[M" ? " !!" : "0;12;5M";
        const std::vector<std::wstring> olabilen = olabilenler(t.ad, dizi);
        auto olabilir = [&](const std::wstring &s) {
            for (const std::wstring &o : olabilen)
                if (s == o)
                    return true;
            return false;
        };
        const std::string nerede = std::string(t.terminal) + " " + t.ad + " " + testing::PrintToString(dizi);
        const std::wstring butun = coz({dizi});
        EXPECT_TRUE(olabilir(butun)) << nerede;
        EXPECT_EQ(coz({"1" + dizi + "2"}), L"1" + butun + L"2") << nerede;
        for (std::size_t i = 1; i < dizi.size(); ++i) {
            const std::string on = dizi.substr(0, i), arka = dizi.substr(i);
            EXPECT_EQ(coz({"1" + on, arka + "2"}), L"1" + butun + L"2") << nerede << " read in two at " << i;
            // cut in time: after its ESC, the ESC is a key, then the rest is still taken whole
            if (on == "\x1b" && arka[0] != '[' && arka[0] != 'O')
                continue; // ESC and Tab: a person's ESC, then Tab
            const std::wstring kesik = coz({"1" + on, BEKLEME, arka + "2"});
            const std::wstring esc_sonra = L"1" + std::wstring(on == "\x1b" ? L"\x1b" : L"") + butun + L"2";
            EXPECT_EQ(kesik, esc_sonra) << nerede << " cut in time at " << i;
        }
    }
}

// The editing keys as a terminal's own description gives them, where the grammar gives the
// sequence no meaning (aixterm's Delete and End); what the grammar knows stays as it is.
TEST_F(Tuslar, TerminalinKendiTanimlari)
{
    KendiTuslari aixterm{};
    kendi_tusu_ekle(&aixterm, "\x1b[P", Eylem::SIL);
    kendi_tusu_ekle(&aixterm, "\x1b[146q", Eylem::SONA);
    kendi_tusu_ekle(&aixterm, "\x1b[D", Eylem::SAGA);
    EXPECT_EQ(coz({"1\x1b[P2\x1b[146q3"}, &aixterm), L"1" + SIL + L"2" + SON + L"3");
    EXPECT_EQ(coz({"1\x1b[", "14", "6q2"}, &aixterm), L"1" + SON + L"2");
    EXPECT_EQ(coz({"\x1b[D"}, &aixterm), SOL);
    EXPECT_EQ(coz({"\x1b\x1b[P1"}, &aixterm), L"1") << "with Alt";
    EXPECT_EQ(coz({"1\x1b[P2\x1b[146q3"}), L"123") << "without the description";

    KendiTuslari k{};
    for (const char *dizi :
         {static_cast<const char *>(nullptr), "", "\x1b", "\x1b[", "ab", "\x1bx1", "\x1b[123456789012345~"})
        kendi_tusu_ekle(&k, dizi, Eylem::SIL);
    EXPECT_EQ(k.sayi, 0U);
    for (std::size_t i = 0; i < KENDI_EN_COK + 2; ++i)
        kendi_tusu_ekle(&k, "\x1bOq", Eylem::SIL);
    EXPECT_EQ(k.sayi, KENDI_EN_COK);
}

} // namespace
