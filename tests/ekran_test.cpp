// SPDX-License-Identifier: MIT
// What a person at the terminal sees while the line editor draws: the screen a terminal makes of
// the program's output, read row by row.
#include "kisi.h"
#include "ortak.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

#if defined(HESAP_EKRAN)
// A line as the screen shows it, from the row where it begins: its rows down to the last that is
// not empty, and the cursor counted from its first row.
struct Cizim {
    std::vector<std::string> satirlar;
    int imlec_satiri, imlec_sutunu;

    bool operator==(const Cizim &o) const
    {
        return satirlar == o.satirlar && imlec_satiri == o.imlec_satiri && imlec_sutunu == o.imlec_sutunu;
    }
};

Cizim cizim(const Ekran &e, int bas)
{
    Cizim c{{}, e.imlec_satiri() - bas, e.imlec_sutunu()};
    for (int i = bas; i < e.satir_sayisi(); ++i)
        c.satirlar.push_back(e.satir(i));
    while (!c.satirlar.empty() && c.satirlar.back().empty())
        c.satirlar.pop_back();
    return c;
}

std::ostream &operator<<(std::ostream &o, const Cizim &c)
{
    for (const std::string &s : c.satirlar)
        o << "  |" << s << "\n";
    return o << "  cursor at row " << c.imlec_satiri << " of the line, column " << c.imlec_sutunu << "\n";
}

std::string kez(int n, const std::string &s)
{
    std::string v;
    for (int i = 0; i < n; ++i)
        v += s;
    return v;
}

// The keys typed at the first question of a terminal sutun columns wide, and the row where the
// line begins.
struct Satir {
    Kisi kisi;
    int bas;

    Satir(const std::string &tuslar, unsigned short sutun) : kisi(genislik(sutun)), bas(0)
    {
        kisi.istemi_bekle(1);
        kisi.duzenleyiciyi_bekle();
        kisi.sessizligi_bekle();
        bas = kisi.gorunen().imlec_satiri();
        kisi.yaz(tuslar);
        kisi.sessizligi_bekle();
    }
    static Baslangic genislik(unsigned short sutun)
    {
        Baslangic b;
        b.sutunlar = sutun;
        return b;
    }
};
#endif

// A resize while a line is typed, on a terminal that keeps its text where it was (libvterm): without
// a key, the screen comes to show the line as if it had been typed in the new width from the start,
// and the redraw is done once, not over and over, nor again at the next key.  Narrower, the line is
// drawn where it began; wider, where the new width's rows above the cursor put its start (as a
// terminal that lays its text out anew has it), part of the old drawing left above: what was above
// the line stays as the terminal kept it.  The lines hold what has a width of its own: a Tab,
// control characters typed with Ctrl-V, a combining mark, wide characters, characters libedit
// draws as \U+XXXX, the cursor on the last column and in the middle of the line.
TEST(Ekran, BoyutDegisinceSatirYeniGenisliktedir)
{
    DUZENLEYICI_GEREK();
    EKRAN_GEREK();
#if defined(HESAP_EKRAN)
    const std::string rakamlar = "123456789012345678901234567890123456789012345678901234567890";
    const struct {
        const char *ad;
        std::string tuslar;
        unsigned short once, sonra;
        std::string gorunen = ""; // the keys whose drawing the screen then shows, if not those
    } durumlar[] = {
        {"narrower", "* 2 0," + rakamlar, 80, 30},
        {"wider", "* 2 0," + rakamlar, 30, 80},
        {"the cursor in the middle", "* 2 0," + rakamlar + "\x01\x1b[C\x1b[C\x1b[C\x1b[C\x1b[C\x1b[C", 30, 80},
        {"the cursor back at the start", "* 2 0," + rakamlar + "\x01", 80, 25},
        {"Tabs", "+\t2\t" + rakamlar, 80, 30},
        {"Ctrl-V, which puts nothing into the line", "+ 2 \x16" + rakamlar, 80, 30},
        // libedit keeps a character a column, so its redraw leaves the marks out: the line is then
        // laid out as its letters alone
        {"combining marks", "+ 2 " + kez(45, "e\xcc\x81"), 80, 20, "+ 2 " + kez(45, "e")},
        {"wide characters", "+ 2 " + kez(35, "\xe6\x97\xa5"), 80, 31}, // U+65E5, two columns each
        // at 21 columns each row's last column is left empty, as the next wide character does not fit
        {"wide characters, wider", "+ 2 " + kez(39, "\xe6\x97\xa5"), 21, 80},
        {"the cursor on the last column", "+ 2 " + rakamlar + rakamlar.substr(0, 16), 80, 40},
        // not a character: libedit shows \U+0378, 7 columns
        {"drawn as \\U+0378", "+ 2 " + kez(10, "\xcd\xb8"), 80, 40},
        {"C1 controls, typed with Ctrl-V", "+ 2 " + kez(40, "\x16\xc2\x85"), 80, 40},
        // libedit's Tab stops at the right edge of a row whose width is no multiple of 8
        {"a Tab reaching the right edge", "+ " + std::string(15, '1') + "\t" + std::string(17, '2'), 20, 21},
    };
    for (const auto &d : durumlar) {
        const Cizim beklenen = [&] {
            Satir bastan(d.gorunen.empty() ? d.tuslar : d.gorunen, d.sonra);
            return cizim(bastan.kisi.gorunen(), bastan.bas);
        }();
        Satir s(d.tuslar, d.once);
        const std::size_t cizilen = s.kisi.ekran().size();
        const int bas = s.bas + std::max(0, cizim(s.kisi.gorunen(), s.bas).imlec_satiri - beklenen.imlec_satiri);
        s.kisi.boyutla(d.sonra);
        // what the terminal kept above the line, before the program heard of the resize
        std::vector<std::string> ustu;
        for (int i = 0; i < s.bas; ++i)
            ustu.push_back(s.kisi.gorunen().satir(i));
        s.kisi.gorunene_dek([&](const Ekran &e) { return cizim(e, bas) == beklenen; });
        const Ekran &e = s.kisi.gorunen();
        EXPECT_EQ(cizim(e, bas), beklenen) << d.ad << "; the screen:\n" << e.goruntu();
        for (int i = 0; i < s.bas; ++i)
            EXPECT_EQ(e.satir(i), ustu[static_cast<std::size_t>(i)]) << d.ad << ", row " << i << "; the screen:\n"
                                                                     << e.goruntu();
        EXPECT_LT(s.kisi.ekran().size() - cizilen, 2000u) << d.ad << ": the line drawn over and over";
        // and a key after it is answered as before the resize, not by drawing the line again
        const std::size_t sonra = s.kisi.ekran().size();
        s.kisi.yaz("\x05"); // Ctrl-E, to the end of the line
        s.kisi.sessizligi_bekle();
        EXPECT_LT(s.kisi.ekran().size() - sonra, 20u) << d.ad << ": Ctrl-E after the resize";
    }
#endif
}

// Where libedit's own redraw of a change is not the line, the line is drawn whole: a paste at the
// start of a line that wraps, and the cursor sent to the end of a line taller than the window,
// then a key typed.  The screen shows the line, and the cursor where it is in it.
TEST(Ekran, SatirGorundugudur)
{
    DUZENLEYICI_GEREK();
    EKRAN_GEREK();
#if defined(HESAP_EKRAN)
    const std::string birler = std::string(77, '1') + "66" + std::string(5, '1');
    const struct {
        const char *ad;
        unsigned short satir, sutun;
        std::string tuslar, ust, son; // the keys; the line's last two rows as they are then shown
        int imlec;                    // the cursor's column
    } durumlar[] = {
        {"a paste at the start", 9, 80,
         birler + "\x01"
                  "8888",
         "8888" + birler.substr(0, 76), "16611111", 4},
        {"End in a line taller than the window", 9, 20,
         std::string(200, '3') + "\x01\x05"
                                 "5",
         std::string(20, '3'), "5", 1},
    };
    for (const auto &d : durumlar) {
        Baslangic b;
        b.satirlar = d.satir;
        b.sutunlar = d.sutun;
        Kisi kisi(b);
        kisi.istemi_bekle(1);
        kisi.yaz("+\r");
        kisi.bekle("1.Sayıyı Girin.");
        kisi.sessizligi_bekle();
        kisi.yaz(d.tuslar);
        EXPECT_TRUE(kisi.gorunene_dek([&](const Ekran &e) {
            int son = e.satir_sayisi() - 1;
            while (son > 0 && e.satir(son).empty())
                --son;
            return e.satir(son) == d.son && e.satir(son - 1) == d.ust && e.imlec_sutunu() == d.imlec;
        })) << d.ad
            << "; the screen:\n"
            << kisi.gorunen().goruntu();
        kisi.yaz("\x04");
    }
#endif
}

// Ctrl-L in a window wider than any question: the question is drawn again above the line all the
// same, and the line goes on.
TEST(Ekran, CtrlLGenisPencerede)
{
    DUZENLEYICI_GEREK();
    Baslangic b;
    b.satirlar = 30;
    b.sutunlar = 2500;
    Kisi kisi(b);
    kisi.istemi_bekle(1);
    kisi.yaz("+ 2\x0c");
    kisi.istemi_bekle(2);
    kisi.yaz(" 3\r");
    kisi.bekle("Cevap: 5\r");
    kisi.yaz("\x04");
    EXPECT_EQ(kisi.bitisini_bekle(), 0);
}

// A resize with a pasted line far taller than the window: what is written for it is bounded by the
// window, not by the line (what is above the window cannot be reached anyway).
TEST(Ekran, BoyutlamaPencereKadar)
{
    DUZENLEYICI_GEREK();
    Kisi kisi;
    kisi.istemi_bekle(1);
    kisi.yaz("+ " + std::string(200000, '1'));
    kisi.sessizligi_bekle();
    const std::size_t once = kisi.ekran().size();
    kisi.boyutla(40);
    kisi.sessizligi_bekle();
    // a full window of the line's characters and the moves to reach them, and no more
    EXPECT_LT(kisi.ekran().size() - once, 4u * 24 * 80) << kisi.kuyruk();
    kisi.yaz("\x01\x0b"); // Ctrl-A Ctrl-K: the line emptied
    kisi.yaz("+ 1 2\r");
    kisi.bekle("Cevap: 3\r");
    kisi.yaz("\x04");
    EXPECT_EQ(kisi.bitisini_bekle(), 0);
}

} // namespace
