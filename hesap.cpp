// hesap: a small interactive calculator for the terminal, with its dialogue in Turkish.
//
// One key chooses the operation, one or two numbers are read, the answer is printed, until the
// exit key.  Numbers are IEEE 754 single precision; the Turkish locale gives them a decimal comma.
// All reading and writing goes through scanf/printf conversions, whose semantics are the contract.

#include <cfloat>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <limits>

#if defined(__GLIBC__)
#include <cerrno>
#include <poll.h>
#include <unistd.h>
#endif

static_assert(std::numeric_limits<float>::is_iec559, "numbers are IEEE 754 binary32");
static_assert(FLT_EVAL_METHOD == 0, "single precision must round at every step, not in a wider register");

static void yerel_ayarla();
static std::FILE *girdi_ac();
static void sayi_iste(std::FILE *girdi, const char *istem, float *hucre);
static int bitir(std::FILE *girdi);
static void yardim();
static void topla(float *a, float *b, float *sonuc);
static void cikar(float *a, float *b, float *sonuc);
static void carp(float *a, float *b, float *sonuc);
static void bol(float *a, float *b, float *sonuc);
static void usal(float *taban, float *us, float *sonuc);

// The dialogue, one pass per key; the operands keep their values from pass to pass.
int main()
{
    float birinci = 0, ikinci = 0, sonuc = 0;

    yerel_ayarla();
    std::FILE *girdi = girdi_ac();
    std::fputs("ZQ alpha-5 hesap makinesi \n", stdout);

    while (!std::ferror(stdout)) {
        std::fputs("\nYapmak istediğiniz İşlemi Girin.(Çıkış için:E,Yardım İçin:H) \n", stdout);
        char tus;
        if (std::fscanf(girdi, " %c", &tus) != 1)
            break;
        switch (tus) {
        case 'E':
        case 'e':
            return bitir(girdi);
        case 'H':
        case 'h':
            yardim();
            break;
        case 'U':
        case 'u':
            sayi_iste(girdi, "Sayıyı Girin. \n", &birinci);
            sayi_iste(girdi, "Üssü Girin. \n", &ikinci);
            usal(&birinci, &ikinci, &sonuc);
            std::printf("\n Cevap: %g", sonuc);
            break;
        case '+':
        case '-':
        case '*':
        case '/':
            sayi_iste(girdi, "1.Sayıyı Girin. \n", &birinci);
            sayi_iste(girdi, "2.Sayıyı Girin. \n", &ikinci);
            if (tus == '/') {
                // +0 and -0 are zero; a NaN divisor is not, and its NaN answer is printed
                if (ikinci == 0) {
                    std::fputs("sıfıra bölünemez.", stdout);
                } else {
                    bol(&birinci, &ikinci, &sonuc);
                    std::printf("\n Cevap: %.2f", sonuc);
                }
                break;
            }
            if (tus == '+')
                topla(&birinci, &ikinci, &sonuc);
            else if (tus == '-')
                cikar(&birinci, &ikinci, &sonuc);
            else
                carp(&birinci, &ikinci, &sonuc);
            std::printf("\n Cevap: %g", sonuc);
            break;
        default:
            std::fputs("yanlış giriş", stdout);
        }
    }
    return bitir(girdi);
}

// "Turkish" first; glibc knows the locale only by its own names.  Without one, stay as we are.
static void yerel_ayarla()
{
    for (const char *ad : {"Turkish", "tr_TR.UTF-8", "tr_TR.utf8"})
        if (std::setlocale(LC_ALL, ad) != nullptr)
            return;
}

#if defined(__GLIBC__)
// Flushes only when the read would wait: a client on a pipe sees every prompt, and a script whose
// input is already there pays no write per prompt.  Output that cannot be written stops the reading.
static ssize_t girdi_oku(void *, char *tampon, size_t boyut)
{
    pollfd p = {STDIN_FILENO, POLLIN, 0};
    if (poll(&p, 1, 0) != 1 && (std::fflush(stdout) != 0 || std::ferror(stdout)))
        return -1;
    ssize_t n;
    do
        n = read(STDIN_FILENO, tampon, boyut);
    while (n < 0 && errno == EINTR);
    return n;
}
#endif

// The stream the dialogue reads.  Where stdio cannot flush just before a read waits, output goes
// unbuffered instead: slower, but no prompt is ever held back.
static std::FILE *girdi_ac()
{
#if defined(__GLIBC__)
    if (std::FILE *girdi = fopencookie(nullptr, "r", {girdi_oku, nullptr, nullptr, nullptr}))
        return girdi;
#endif
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    return stdin;
}

// A number that cannot be read leaves the cell as it was and its input pending for the next read.
static void sayi_iste(std::FILE *girdi, const char *istem, float *hucre)
{
    std::fputs(istem, stdout);
    if (std::fscanf(girdi, "%f", hucre) != 1) {
        // nothing stored: the dialogue goes on with the old value
    }
}

// An answer that could not be written or an input that could not be read is not a success.
static int bitir(std::FILE *girdi)
{
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fputs("hesap: standart çıktıya yazılamadı\n", stderr);
        return 1;
    }
    if (std::ferror(girdi)) {
        std::fputs("hesap: standart girdi okunamadı\n", stderr);
        return 1;
    }
    return 0;
}

// The help block names each letter key in one case only; the dialogue accepts both.
static void yardim()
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
static void topla(float *a, float *b, float *sonuc) { *sonuc = *a + *b; }
static void cikar(float *a, float *b, float *sonuc) { *sonuc = *a - *b; }
static void carp(float *a, float *b, float *sonuc) { *sonuc = *a * *b; }
// Never called with a zero divisor: the dialogue answers that itself.
static void bol(float *a, float *b, float *sonuc) { *sonuc = *a / *b; }

// Counted repeated multiplication, rounded at every step and never stopped early.  The exponent
// is compared with the counter exactly, as doubles; the counter stops at its largest value, so a
// larger exponent, +inf included, ends like 2147483647.
static void usal(float *taban, float *us, float *sonuc)
{
    const float b = *taban;
    const double ust = *us;
    float r = b;
    for (std::int32_t sayac = 1; ust > sayac && sayac < std::numeric_limits<std::int32_t>::max(); ++sayac)
        r *= b;
    *sonuc = r;
}
