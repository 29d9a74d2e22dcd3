// SPDX-License-Identifier: MIT
// The dialogue as a script meets it: a standard input in, every byte of standard output and
// standard error and the exit status out.
#include "ortak.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

struct Durum {
    const char *ad;
    int yereller;
    std::string girdi, cikti;
};

// musl's scanf reads "-nan" as a NaN without its sign.
#ifdef MUSL
const std::string EKSI_NAN = "nan";
#else
const std::string EKSI_NAN = "-nan";
#endif

// n passes alike.
std::vector<std::string> tekrar(const std::string &gecis, std::size_t n) { return std::vector<std::string>(n, gecis); }

const Durum durumlar[] = {
    // Keys and their main paths.
    {"cikis_kucuk_harf", HEPSI, "e", oturum({})},
    {"cikis_buyuk_harf_sonrasi_okunmaz", HEPSI, "E\n+ 1 2\n", oturum({})},
    {"toplama", HEPSI, "+\n2\n3\ne\n", oturum({iki(cevap("5"))})},
    {"cikarma", HEPSI, "-\n2\n3\ne\n", oturum({iki(cevap("-1"))})},
    {"carpma", HEPSI, "*\n2\n3\ne\n", oturum({iki(cevap("6"))})},
    {"sifirli_islemler", HEPSI, "+ 5 0\n* 5 0\nu 5 0\ne\n", oturum({iki(cevap("5")), iki(cevap("0")), us("5")})},
    {"us_iki_harfle", HEPSI, "u\n2\n10\nU 2 10\ne\n", oturum({us("1024"), us("1024")})},
    {"sifira_bolunmez", HEPSI, "/ 5 0\n/ 0 0\n/ 5 -0\ne\n", oturum({iki(SIFIR), iki(SIFIR), iki(SIFIR)})},
    {"eksi_bolen", NOKTA, "/ 7 -2\n/ -1 -3\n/ 0 -5\n",
     oturum({iki(cevap("-3.50")), iki(cevap("0.33")), iki(cevap("-0.00"))})},
    // A power asked again is computed anew when the base or the exponent changed either way.
    {"us_yeniden", HEPSI, "u 2 10\nu 2 9\nu 3 9\nu 2 9\nu 2 10\nu -2 10\n",
     oturum({us("1024"), us("512"), us("19683"), us("512"), us("1024"), us("1024")})},
    {"us_yeniden_kucuk", HEPSI, "u 3 3\nu 2 3\nu 2 2\n", oturum({us("27"), us("8"), us("4")})},
    {"reddedilen_tuslar", HEPSI, "x X a 1 q i . ,\ne\n",
     oturum({YANLIS, YANLIS, YANLIS, YANLIS, YANLIS, YANLIS, YANLIS, YANLIS})},
    {"yardim_iki_harfle_hep_ayni", HEPSI, "h\nH\ne\n", oturum({YARDIM, YARDIM})},

    // How the input is laid out.
    {"tek_satirda_islem", HEPSI, "+ 4 5\n", oturum({iki(cevap("9"))})},
    {"tek_satirda_yardim_ve_cikis", HEPSI, "h e\n", oturum({YARDIM})},
    {"bos_satirlar_atlanir", HEPSI, "\n\n \t \n+\n\n1\n\n2\n\n\ne", oturum({iki(cevap("3"))})},

    // A number that cannot be read: the cells keep their values, the input stays pending.
    {"okunamayan_sayi", HEPSI, "+ 2 3\n+ abc\n", oturum({iki(cevap("5")), iki(cevap("5")), YANLIS, YANLIS, YANLIS})},
    {"ilk_okumalar_sifirla", HEPSI, "* x\n", oturum({iki(cevap("0")), YANLIS})},
    // The cells start at 0, and so does the power remembered: a sum and a power of them.
    {"ilk_degerler", HEPSI, "+ x\nu y\nu 0 0\n", oturum({iki(cevap("0")), YANLIS, us("0"), YANLIS, us("0")})},
    // The first power of a run is computed, whatever the remembered one was set to before it.
    {"ilk_us", HEPSI, "u 1 0\n", oturum({us("1")})},
    {"bekleyen_cikis_tusu", HEPSI, "+ 1 e 7\n", oturum({iki(cevap("1"))})},
    {"bekleyen_yardim_tusu", HEPSI, "u 3 h\ne", oturum({us("3"), YARDIM})},

    // The end of input ends the program at the key read; at a number read it is a failed read.
    {"bos_girdi", HEPSI, "", oturum({})},
    {"ilk_sayida_biter", HEPSI, "+ 2 3\n-", oturum({iki(cevap("5")), iki(cevap("-1"))})},
    {"ikinci_sayida_biter", HEPSI, "+ 7", oturum({iki(cevap("7"))})},
    {"us_sayisinda_biter", HEPSI, "u 3", oturum({us("3")})},
    {"sayinin_ortasinda_biter", HEPSI, "+ 4 -", oturum({iki(cevap("4"))})},

    // Number forms and the general format, where no decimal separator shows.
    {"genel_bicim", HEPSI, "+ 100000 0\n+ 1000000 0\n+ 1e-5 0\n+ -0 -0\n",
     oturum({iki(cevap("100000")), iki(cevap("1e+06")), iki(cevap("1e-05")), iki(cevap("-0"))})},
    {"tek_duyarlik", HEPSI, "- 16777217 16777216\n", oturum({iki(cevap("0"))})},
    {"onaltilik_sonsuz_nan", HEPSI,
     "+ 0x1p3 0\n+ inf 1\n- -infinity 1\n* 1e30 1e30\n* -1e30 1e30\n+ nan 1\n* -nan 1\n/ 1 nan\n/ -inf 2\n",
     oturum({iki(cevap("8")), iki(cevap("inf")), iki(cevap("-inf")), iki(cevap("inf")), iki(cevap("-inf")),
             iki(cevap("nan")), iki(cevap(EKSI_NAN)), iki(cevap("nan")), iki(cevap("-inf"))})},

    // The decimal separator: a point without a Turkish locale...
    {"ondalik", NOKTA, "/ 7 2\n/ 1 3\n/ -2 3\n+ 2.5 1\n+ 0.1 0.2\n+ 0.00001 0\nu 1.5 2\n",
     oturum({iki(cevap("3.50")), iki(cevap("0.33")), iki(cevap("-0.67")), iki(cevap("3.5")), iki(cevap("0.3")),
             iki(cevap("1e-05")), us("2.25")})},
    {"ustel_bicim", NOKTA, "+ 1234567 0\n+ 16777216 1\n",
     oturum({iki(cevap("1.23457e+06")), iki(cevap("1.67772e+07"))})},
    {"virgul_sayi_degil", NOKTA, "+\n2,5\n", oturum({iki(cevap("2")), YANLIS, YANLIS})},
    // ...and a comma under either Turkish locale.
    {"ondalik", TURKCE, "/ 7 2\n/ 1 3\n/ -2 3\n+ 2,5 1\n+ 0,1 0,2\n+ 0,00001 0\nu 1,5 2\n",
     oturum({iki(cevap("3,50")), iki(cevap("0,33")), iki(cevap("-0,67")), iki(cevap("3,5")), iki(cevap("0,3")),
             iki(cevap("1e-05")), us("2,25")})},
    {"ustel_bicim", TURKCE, "+ 1234567 0\n+ 16777216 1\n",
     oturum({iki(cevap("1,23457e+06")), iki(cevap("1,67772e+07"))})},
    {"nokta_sayi_degil", TURKCE, "+\n2.5\n", oturum({iki(cevap("2")), YANLIS, YANLIS})},
    // The same power asked again and again by a repeated key, found by fuzzing.  Counted anew each
    // time, at about half a millisecond for this base, the run goes past its deadline.
    {"ayni_us_tekrar_tekrar", NOKTA, "u 0xffeb20p-24 2147483648" + std::string(100000, 'U'),
     oturum(tekrar(us("2.19864e-42"), 100001))},
    {"ayni_us_tekrar_tekrar", TURKCE, "u 0xffeb20p-24 2147483648" + std::string(100000, 'U'),
     oturum(tekrar(us("2,19864e-42"), 100001))},

    // Bytes that are not text (in octal, which ends after three digits): each one a key like any
    // other, and the end of a number.
    {"metin_olmayan_tuslar", HEPSI, "\0\377\200\277\304e"s, oturum({YANLIS, YANLIS, YANLIS, YANLIS, YANLIS})},
    {"cok_baytli_harf_iki_tus", HEPSI, "\305\237\304\261e", oturum({YANLIS, YANLIS, YANLIS, YANLIS})},
    {"sayinin_icinde_nul", HEPSI, "* 3\0004 2\n"s, oturum({iki(cevap("0")), YANLIS, YANLIS, YANLIS})},
    {"sayinin_icinde_ff", HEPSI, "+ 1\3772 3\n", oturum({iki(cevap("1")), YANLIS, YANLIS, YANLIS})},
    {"sayinin_icinde_devam_bayti", HEPSI, "- 5\x80 2\ne", oturum({iki(cevap("5")), YANLIS, YANLIS})},
    {"crlf_satir_sonlari", HEPSI, "+\r\n2\r\n3\r\nh\r\ne\r\n", oturum({iki(cevap("5")), YARDIM})},
    {"sayinin_icinde_cr", HEPSI, "+ 2\r3 4\r\n", oturum({iki(cevap("5")), YANLIS})},
};

struct Ornek {
    const Durum *durum;
    int yerel;
};

// Under Wine the Turkish locale is always there, under its Windows name: the C-locale rows cannot
// apply, and the two Turkish ones are the same, so those rows run once.  musl takes "Turkish" but
// its numbers always have a point: the point's rows run under every locale, the comma's under none.
std::vector<Ornek> ornekler()
{
    std::vector<Ornek> v;
    for (const Durum &d : durumlar)
#ifdef WINE
        if (d.yereller & UTF8)
            v.push_back({&d, UTF8});
#elif defined(MUSL)
        for (int y : {NOKTA, UTF8, ISO})
            if (d.yereller & NOKTA)
                v.push_back({&d, y});
#else
        for (int y : {NOKTA, UTF8, ISO})
            if (d.yereller & y)
                v.push_back({&d, y});
#endif
    return v;
}

// Names the case in a failure report, instead of its bytes.
void PrintTo(const Ornek &o, std::ostream *os) { *os << o.durum->ad << " (" << yerel_adi(o.yerel) << ")"; }

class Diyalog : public testing::TestWithParam<Ornek> {};

TEST_P(Diyalog, CiktiBaytBaytAyni)
{
    const Durum &d = *GetParam().durum;
    const Kosu k = calistir(d.girdi, GetParam().yerel, {}, d.cikti.size());
    EXPECT_TRUE(ayni_baytlar(d.cikti, k.cikti));
    EXPECT_EQ(k.hata, "");
    EXPECT_EQ(k.durum, 0);
}

INSTANTIATE_TEST_SUITE_P(Tablo, Diyalog, testing::ValuesIn(ornekler()), [](const testing::TestParamInfo<Ornek> &o) {
    return std::string(o.param.durum->ad) + "_" + yerel_adi(o.param.yerel);
});

TEST(Yardim, BaslikVeKapanisCizgisiAyniGenislikte)
{
    // Characters, not bytes: the heading holds four two-byte letters.
    auto genislik = [](const std::string &satir) {
        std::size_t n = 0;
        for (unsigned char c : satir)
            n += (c & 0xC0) != 0x80;
        return n;
    };
    const std::size_t bas = YARDIM.find('-'), son = YARDIM.rfind('\n', YARDIM.size() - 2) + 1;
    EXPECT_EQ(genislik(YARDIM.substr(bas, YARDIM.find('\n', bas) - bas)), 39u);
    EXPECT_EQ(YARDIM.substr(son), std::string(39, '-') + "\n");
}

TEST(Argumanlar, YokSayilir)
{
    const int fd = dosya("+ 2 3\ne\n");
    const Kosu k = calistir(fd, NOKTA, BORU, {"--help", "-e", "x"});
    close(fd);
    EXPECT_EQ(k.cikti, oturum({iki(cevap("5"))}));
    EXPECT_EQ(k.durum, 0);
}

// A client on pipes answers only what it has seen: each prompt must arrive before the program
// waits, and the exit key must end the program while its input is still open.
TEST(Boru, HerIstemBeklemedenOnceGorunur)
{
    int girdi, cikti;
    const pid_t pid = borular_arasinda(&girdi, &cikti);
    const auto son = Saat::now() + 20s;
    auto bekle = [&](const std::string &beklenen) { EXPECT_EQ(oku(cikti, beklenen.size(), son), beklenen); };
    auto yaz = [&](const std::string &s) {
        EXPECT_EQ(write(girdi, s.data(), s.size()), static_cast<ssize_t>(s.size()));
    };

    bekle(BASLIK + ISTEM);
    yaz("+\n");
    bekle(SAYI1);
    yaz("2\n");
    bekle(SAYI2);
    yaz("3\n");
    bekle(cevap("5") + ISTEM);
    yaz("/ 1\n");
    bekle(SAYI1 + SAYI2);
    yaz("0\n");
    bekle(SIFIR + ISTEM);
    yaz("h e\n");
    bekle(YARDIM + ISTEM);
    EXPECT_EQ(bitisi_bekle(pid, son), 0);
    EXPECT_EQ(oku(cikti, BIRKAC_GECIS, son), "") << "nothing after the exit key";
    close(girdi);
    close(cikti);
}

// A script through a pipe pays a handful of writes, not one per prompt: the program flushes only
// when it would wait.
TEST(Boru, BirkacYazmaYeter)
{
    KENDI_AKISI_GEREK("flushes before every read");
    const std::vector<std::string> ortam = arizali("");
    if (ortam.empty())
        GTEST_SKIP() << "no fault library to count the writes: Linux only, and not under a sanitizer or memcheck";
    std::string girdi;
    std::vector<std::string> gecisler;
    for (int i = 0; i < 1000; ++i) {
        girdi += "+ " + std::to_string(i) + " 1\n";
        gecisler.push_back(iki(cevap(std::to_string(i + 1))));
    }
    char yol[] = "/tmp/hesap-yazmalar-XXXXXX";
    const int sayac = mkstemp(yol);
    ASSERT_GE(sayac, 0);
    std::vector<std::string> sayarak = ortam;
    sayarak.push_back("HESAP_YAZMALAR="s + yol);
    const std::string beklenen = oturum(gecisler);
    const Kosu k = calistir(girdi + "e\n", NOKTA, sayarak, beklenen.size());
    char metin[32] = {};
    EXPECT_GT(pread(sayac, metin, sizeof metin - 1, 0), 0);
    close(sayac);
    unlink(yol);
    EXPECT_TRUE(ayni_baytlar(beklenen, k.cikti));
    const long yazmalar = std::strtol(metin, nullptr, 10);
    EXPECT_GT(yazmalar, 0);
    EXPECT_LE(yazmalar, 100) << "writes for 1,000 requests (one per prompt would be 3,001)";
}

} // namespace
