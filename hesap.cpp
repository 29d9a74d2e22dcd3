// SPDX-License-Identifier: MIT
// hesap: a small interactive calculator for the terminal, with its dialogue in Turkish.
//
// One key chooses the operation, one or two numbers are read, the answer is printed, until the
// exit key.  Numbers are IEEE 754 single precision; the Turkish locale gives them a decimal comma.
// All reading and writing goes through scanf/printf conversions, whose semantics are the contract.

#include "hesap.h"

#include "akis.h"
#include "kuvvet.h"

#include <cerrno>
#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <limits>

static_assert(std::numeric_limits<float>::is_iec559, "numbers are IEEE 754 binary32");
static_assert(FLT_EVAL_METHOD == 0, "single precision must round at every step, not in a wider register");

static void yerel_ayarla();
static bool sayi_iste(const Akis *a, const char *istem, float *hucre);
static void cevabi_yaz(const char *bicim, float sonuc);
static int bitir(Akis *a, bool yarida);

// The dialogue, one pass per key; the operands keep their values from pass to pass.
int main()
{
    float birinci = 0, ikinci = 0, sonuc = 0;
    // The last power asked for, as base, exponent and answer (0 to the 0 is 0): a power can take
    // up to a millisecond, and a repeated key with unchanged cells asks for the same one again.
    float son_us[3] = {0, 0, 0};

    yerel_ayarla();
    Akis akis;
    akis_ac(&akis);
    std::fputs("ZQ alpha-5 hesap makinesi \n", stdout);

    while (!std::ferror(stdout)) {
        std::fputs("\nYapmak istediğiniz İşlemi Girin.(Çıkış için:E,Yardım İçin:H) \n", stdout);
        char tus;
        if (!okumadan_once(&akis) || std::fscanf(akis.girdi, " %c", &tus) != 1)
            break;
        switch (tus) {
        case 'E':
        case 'e':
            return bitir(&akis, false);
        case 'H':
        case 'h':
            yardim();
            break;
        case 'U':
        case 'u':
            if (!sayi_iste(&akis, "Sayıyı Girin. \n", &birinci) || !sayi_iste(&akis, "Üssü Girin. \n", &ikinci))
                return bitir(&akis, true);
            if (bitleri(birinci) != bitleri(son_us[0]) || bitleri(ikinci) != bitleri(son_us[1])) {
                usal(&birinci, &ikinci, &son_us[2]);
                son_us[0] = birinci;
                son_us[1] = ikinci;
            }
            sonuc = son_us[2];
            cevabi_yaz("%g", sonuc);
            break;
        case '+':
        case '-':
        case '*':
        case '/':
            if (!sayi_iste(&akis, "1.Sayıyı Girin. \n", &birinci) || !sayi_iste(&akis, "2.Sayıyı Girin. \n", &ikinci))
                return bitir(&akis, true);
            if (tus == '/') {
                // +0 and -0 are zero; a NaN divisor is not, and its NaN answer is printed
                if (ikinci == 0) {
                    std::fputs("sıfıra bölünemez.", stdout);
                } else {
                    bol(&birinci, &ikinci, &sonuc);
                    cevabi_yaz("%.2f", sonuc);
                }
                break;
            }
            if (tus == '+')
                topla(&birinci, &ikinci, &sonuc);
            else if (tus == '-')
                cikar(&birinci, &ikinci, &sonuc);
            else
                carp(&birinci, &ikinci, &sonuc);
            cevabi_yaz("%g", sonuc);
            break;
        default:
            std::fputs("yanlış giriş", stdout);
        }
    }
    return bitir(&akis, false);
}

// "Turkish" first; glibc knows the locale only by its own names.  Without one, stay as we are.
static void yerel_ayarla()
{
    for (const char *ad : {"Turkish", "tr_TR.UTF-8", "tr_TR.utf8"})
        if (std::setlocale(LC_ALL, ad) != nullptr)
            return;
}

// A number that cannot be read leaves the cell as it was and its input pending for the next read,
// and an end of input is only a failed read.  False when the input broke instead, inside the
// number or before it: then there is no number to compute with, only a part of one.
static bool sayi_iste(const Akis *a, const char *istem, float *hucre)
{
    std::fputs(istem, stdout);
    if (!okumadan_once(a))
        return false;
    const int okunan = std::fscanf(a->girdi, "%f", hucre);
    return !std::ferror(a->girdi) && (okunan != EOF || std::feof(a->girdi));
}

// "\n Cevap: " and the answer in the given conversion.  A NaN's minus is not shown by every C
// library (MinGW-w64's drops it), so it is written before the conversion of the positive NaN.
static void cevabi_yaz(const char *bicim, float sonuc)
{
    std::fputs("\n Cevap: ", stdout);
    if (std::isnan(sonuc) && std::signbit(sonuc)) {
        std::fputc('-', stdout);
        sonuc = -sonuc;
    }
    std::printf(bicim, sonuc);
}

// An answer that could not be written or an input that could not be read is not a success.  A
// conversion cut short (yarida) without a read error ran out of memory: glibc's scanf then gives
// up on a long number without marking the stream.  An input that failed for want of memory (a
// line editor's line that could not grow) says so too.
static int bitir(Akis *a, bool yarida)
{
    // errno is the failed read's: it was the last call before this one
    const bool bellek = std::ferror(a->girdi) && errno == ENOMEM;
    int durum = 1;
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        std::fputs("hesap: standart çıktıya yazılamadı\n", stderr);
    else if (std::ferror(a->girdi) && !bellek)
        std::fputs("hesap: standart girdi okunamadı\n", stderr);
    else if (yarida || bellek)
        std::fputs("hesap: sayıyı okumaya bellek yetmedi\n", stderr);
    else
        durum = 0;
    akis_kapat(a);
    return durum;
}

// The help block names each letter key in one case only; the dialogue accepts both.
void yardim()
{
    std::fputs("\n--- ZQ HESAP MAKİNESİ YARDIM MENÜSÜ ---\n"
               "+ : Toplama\n"
               "- : Çıkarma\n"
               "* : Çarpma\n"
               "/ : Bölme\n"
               "u : Üs Alma (Taban ve Üs girilir)\n"
               "h : Bu yardım menüsünü gösterir\n"
               "E : Programdan çıkar\n"
               "---------------------------------------\n",
               stdout);
}

// The operations take main's three cells by address: first operand, second operand, result.
void topla(float *a, float *b, float *sonuc) { *sonuc = *a + *b; }
void cikar(float *a, float *b, float *sonuc) { *sonuc = *a - *b; }
void carp(float *a, float *b, float *sonuc) { *sonuc = *a * *b; }
// Never called with a zero divisor: the dialogue answers that itself.
void bol(float *a, float *b, float *sonuc) { *sonuc = *a / *b; }

// Counted repeated multiplication, rounded at every step and never stopped early.  The exponent
// is compared with the counter exactly, as doubles; the counter stops at its largest value, so a
// larger exponent, +inf included, ends like 2147483647.  The engine gives the loop's result
// without making the products one by one.
void usal(float *taban, float *us, float *sonuc)
{
    const double ust = *us;
    constexpr std::int32_t en_buyuk = std::numeric_limits<std::int32_t>::max();
    // one multiplication for each whole number from 1 up to below the exponent
    std::uint32_t carpma = 0;
    if (ust > 1)
        carpma = ust < en_buyuk ? static_cast<std::uint32_t>(std::ceil(ust)) - 1 : en_buyuk - 1;
    *sonuc = kuvvet(*taban, carpma);
}
