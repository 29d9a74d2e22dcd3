// SPDX-License-Identifier: MIT
// Random editing, as a person (or a paste) types it into a narrow window: at every Enter, the line
// the screen shows is the number the program reads.  Seeded, so that every run types the same.
#include "kisi.h"
#include "ortak.h"

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

#if defined(HESAP_EKRAN)
// The line as the screen shows it, from its first row (the row below the question) down to the
// last that is not empty.
std::string gorunen_satir(const Ekran &e, int bas)
{
    std::string s;
    for (int i = bas; i < e.satir_sayisi(); ++i)
        s += e.satir(i);
    return s;
}

// The answer the dialogue gives for the number shown plus 0, in its conversion and its comma.
std::string beklenen_cevap(const std::string &sayi)
{
    char b[64];
    std::snprintf(b, sizeof b, "%g", static_cast<double>(std::strtof(sayi.c_str(), nullptr)));
    std::string s = b;
    for (char &c : s)
        if (c == '.')
            c = ',';
    return s;
}
#endif

TEST(Ekran, RastgeleTuslardaGorunenOkunur)
{
    DUZENLEYICI_GEREK();
    EKRAN_GEREK();
#if defined(HESAP_EKRAN)
    // digits (0 the most, so that long numbers stay small), the moves and the deletions of the
    // emacs keys, and pastes of a few digits in one write
    const std::vector<std::string> tuslar = {"0",      "0",      "0",      "1",      "2",       "\x7f", "\x01", "\x05",
                                             "\x1b[D", "\x1b[C", "\x1b[H", "\x1b[F", "\x1b[3~", "\x0b", "\x02", "\x06"};
    constexpr int genislik = 11, yukseklik = 40;
    std::mt19937 rastgele(31);
    Baslangic b;
    b.sutunlar = genislik;
    b.satirlar = yukseklik;
    Kisi kisi(b);
    kisi.istemi_bekle(1);
    for (std::size_t tur = 1; tur <= 25; ++tur) {
        kisi.yaz("+\r");
        kisi.bekle("1.Sayıyı Girin.", tur);
        kisi.yaz("\x0c"); // the question at the top, the line below it
        kisi.gorunene_dek([](const Ekran &e) { return e.imlec_satiri() == 2 && e.satir(0) == "1.Sayıyı Gi"; });
        std::string yazilan;
        const std::size_t kac = 5 + rastgele() % 25;
        for (std::size_t i = 0; i < kac; ++i) {
            const unsigned r = rastgele() % 100;
            std::string tus;
            if (r < 10)
                tus = std::string(1 + rastgele() % 15, static_cast<char>('0' + rastgele() % 3)); // a paste
            else
                tus = tuslar[rastgele() % tuslar.size()];
            if (r >= 95) {
                // once the keys before it are drawn: drawn for the old width on a narrower screen,
                // their rows would be more than the editor counts, the excess left above the line
                kisi.sessizligi_bekle();
                kisi.boyutla(static_cast<unsigned short>(genislik - 1 - rastgele() % 4));
            } else {
                kisi.yaz(tus);
                yazilan += tus;
            }
            if (r % 3 == 0)
                kisi.sessizligi_bekle(30ms);
        }
        kisi.sessizligi_bekle();
        if (gorunen_satir(kisi.gorunen(), 2).empty()) {
            kisi.yaz("1");
            yazilan += "1";
            kisi.sessizligi_bekle();
        }
        const std::string gorunen = gorunen_satir(kisi.gorunen(), 2);
        const std::string ekran = kisi.gorunen().goruntu();
        kisi.yaz("\r0\r");
        kisi.bekle("Cevap: ", tur);
        kisi.istemi_bekle(tur + 1);
        const std::string &hepsi = kisi.ekran();
        const std::size_t c = hepsi.rfind("Cevap: ") + 7;
        const std::string cevap = hepsi.substr(c, hepsi.find('\r', c) - c);
        EXPECT_EQ(cevap, beklenen_cevap(gorunen)) << "round " << tur << ", the keys typed (escaped):\n"
                                                  << testing::PrintToString(yazilan) << "\nthe screen at Enter:\n"
                                                  << ekran;
        kisi.boyutla(genislik);
    }
    kisi.yaz("\x04");
    EXPECT_EQ(kisi.bitisini_bekle(), 0);
#endif
}

} // namespace
