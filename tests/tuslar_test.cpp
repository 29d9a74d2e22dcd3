// SPDX-License-Identifier: MIT
// The key decoder alone: bytes as terminals send them, in the pieces reads may bring them, and the
// keys the editor is given for them.
#include "duzenleyici/tuslar.h"

#include <gtest/gtest.h>
#include <locale.h>
#include <string>
#include <vector>

namespace {

// The sequences the editor binds on an xterm (terminal_test's keys, typed there one by one).
Bilinenler xterm_bilinenleri()
{
    Bilinenler b{};
    for (const char *dizi : {"\x1b[A", "\x1b[B", "\x1b[C", "\x1b[D", "\x1bOA", "\x1bOB", "\x1bOC", "\x1bOD", "\x1b[H",
                             "\x1b[F", "\x1bOH", "\x1bOF", "\x1b[1~", "\x1b[7~", "\x1b[4~", "\x1b[8~", "\x1b[3~"})
        bilinen_ekle(&b, dizi);
    return b;
}

// The keys decoded from the pieces, each read after the one before had been decoded as far as it
// went; a sequence still begun at the end is then told its rest did not come in time.
std::wstring coz(const std::vector<std::string> &parcalar)
{
    const Bilinenler bilinen = xterm_bilinenleri();
    TusDurumu d{};
    std::string tampon;
    std::wstring tuslar;
    auto cozulebildigince = [&] {
        for (;;) {
            const Cozulen c =
                tus_coz(&d, bilinen, reinterpret_cast<const unsigned char *>(tampon.data()), tampon.size());
            EXPECT_LE(c.alinan, tampon.size());
            tampon.erase(0, c.alinan);
            if (!c.tus_var)
                return;
            tuslar += c.tus;
        }
    };
    for (const std::string &p : parcalar) {
        tampon += p;
        cozulebildigince();
    }
    if (!tampon.empty()) {
        d.sure_doldu = true;
        cozulebildigince();
    }
    EXPECT_EQ(tampon, "") << "bytes left undecoded";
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
    const std::vector<Durum> durumlar = {
        {"plain keys", {"+ 1 2,5\r"}, L"+ 1 2,5\r"},
        {"a Turkish letter", {"\xc5\x9f\xc4\xb1"}, L"\u015f\u0131"},
        {"a letter in two reads", {"\xc5", "\x9f"}, L"\u015f"},
        {"a bound key handed on", {"1\x1b[D2"}, L"1\x1b[D2"},
        {"SS3 cursor keys", {"\x1bOA\x1bOH"}, L"\x1bOA\x1bOH"},
        {"Home and End as rxvt and tmux send them", {"\x1b[1~\x1b[4~\x1b[7~\x1b[8~"}, L"\x1b[1~\x1b[4~\x1b[7~\x1b[8~"},
        {"Delete", {"\x1b[3~"}, L"\x1b[3~"},
        {"a bound key in pieces", {"\x1b", "[", "D"}, L"\x1b[D"},
        {"F5, F12, PgUp, PgDn, Insert left out", {"1\x1b[15~\x1b[24~\x1b[5~\x1b[6~\x1b[2~2"}, L"12"},
        {"F1 (SS3) left out", {"1\x1bOP2"}, L"12"},
        {"modified cursor keys left out", {"1\x1b[1;5C\x1b[1;2A2"}, L"12"},
        {"an unbound key in pieces", {"1\x1b[", "1", "5~2"}, L"12"},
        {"a paste's brackets", {"\x1b[200~+ 5 6\x1b[201~"}, L"+ 5 6"},
        {"a bracket split across reads", {"+ 5 \x1b[2", "00~6\x1b[20", "1~"}, L"+ 5 6"},
        {"ESC alone, its rest not come in time", {"\x1b"}, L"\x1b"},
        {"ESC [ alone", {"\x1b["}, L"\x1b["},
        {"Alt and a letter",
         {"\x1b"
          "b"},
         L"\x1b"
         L"b"},
        {"a broken character: only it is left out",
         {"1\xc3"
          "2"},
         L"12"},
        {"a broken character before Enter", {"+ 1 2\xc3\r"}, L"+ 1 2\r"},
        {"a broken character before a sequence", {"12\xc3\x1b[D3"}, L"12\x1b[D3"},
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
    };
    for (const Durum &d : durumlar)
        EXPECT_EQ(coz(d.parcalar), d.tuslar) << d.ad;
}

// A table too full takes no more, and what is no escape sequence is never a bound one.
TEST_F(Tuslar, BilinenlerSinirli)
{
    Bilinenler b{};
    bilinen_ekle(&b, nullptr);
    bilinen_ekle(&b, "\x1b");
    bilinen_ekle(&b, "ab");
    bilinen_ekle(&b, "\x1b[123456789012345~");
    EXPECT_EQ(b.sayi, 0U);
    for (std::size_t i = 0; i < BILINEN_EN_COK + 3; ++i)
        bilinen_ekle(&b, "\x1b[A");
    EXPECT_EQ(b.sayi, BILINEN_EN_COK);
}

} // namespace
