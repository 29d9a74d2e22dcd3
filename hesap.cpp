// hesap: a small interactive calculator for the terminal, with its dialogue in Turkish.
//
// One key chooses the operation, one or two numbers are read, the answer is printed, until the
// exit key.  Numbers are IEEE 754 single precision; the Turkish locale gives them a decimal comma.
// All reading and writing goes through scanf/printf conversions, whose semantics are the contract.

#include <algorithm>
#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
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
static float buyukluk(float a, std::uint32_t n);
static float altnormal(std::uint32_t M0, std::uint64_t A, std::uint64_t D, std::uint64_t kisa, std::uint32_t n);
template <bool artan>
static std::uint32_t kosular(std::uint64_t *Mp, std::uint64_t D, std::uint64_t sinir, std::uint32_t n);
static std::uint64_t bol32(std::uint64_t a, std::uint64_t b);
static std::uint32_t bitleri(float f);
static float bitlerden(std::uint32_t u);

// The dialogue, one pass per key; the operands keep their values from pass to pass.
int main()
{
    float birinci = 0, ikinci = 0, sonuc = 0;
    // The last power asked for, as base, exponent and answer (0 to the 0 is 0): a power can take
    // up to a millisecond, and a repeated key with unchanged cells asks for the same one again.
    float son_us[3] = {0, 0, 0};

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
            if (bitleri(birinci) != bitleri(son_us[0]) || bitleri(ikinci) != bitleri(son_us[1])) {
                usal(&birinci, &ikinci, &son_us[2]);
                son_us[0] = birinci;
                son_us[1] = ikinci;
            }
            sonuc = son_us[2];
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
// larger exponent, +inf included, ends like 2147483647.  The products are not made one by one:
// buyukluk gives the loop's magnitude, and the sign alternates with the count.
static void usal(float *taban, float *us, float *sonuc)
{
    const float b = *taban;
    const double ust = *us;
    constexpr std::int32_t en_buyuk = std::numeric_limits<std::int32_t>::max();
    // one multiplication for each whole number from 1 up to below the exponent
    std::uint32_t carpma = 0;
    if (ust > 1)
        carpma = ust < en_buyuk ? static_cast<std::uint32_t>(std::ceil(ust)) - 1 : en_buyuk - 1;
    float r = b;
    if (carpma > 0 && std::isnan(b))
        r = b * b;
    else if (carpma > 0)
        r = std::copysign(buyukluk(std::fabs(b), carpma), std::signbit(b) && carpma % 2 == 0 ? -1.0f : 1.0f);
    *sonuc = r;
}

// The magnitude after n multiplications by a, from a: m <- fl(m * a) never changes direction, so
// it ends at 0, inf or a fixed point.  Far from 1 that takes a few hundred steps; near 1 it can
// take all 2^31, and those are counted on the integer significand instead.
static float buyukluk(float a, std::uint32_t n)
{
    float m = a;
    if (!(a >= 0.5f && a < 2.0f) || a == 1.0f) {
        for (; n > 0; --n) {
            const float y = m * a;
            if (y == m)
                break;
            m = y;
        }
        return m;
    }
    // a = (2^23 + D) / 2^23 above 1, a = (2^24 - D) / 2^24 below it
    const bool artan = a > 1;
    const std::uint64_t A = (bitleri(a) & 0x7FFFFFu) | 0x800000u;
    const std::uint64_t Q = artan ? 0x800000u : 0x1000000u, D = artan ? A - Q : Q - A;
    // below this significand (falling, and in the subnormals) a step moves M * D by less than Q,
    // so that equal steps come in runs
    const std::uint64_t kisa = std::min<std::uint64_t>((Q - D) * Q / (D * D), 0xFFFFFFu);
    constexpr float sonsuz = std::numeric_limits<float>::infinity();
    while (n > 0 && m != sonsuz) {
        const std::uint32_t u = bitleri(m);
        if (u < 0x800000u)
            return altnormal(u, A, D, kisa, n);
        std::uint64_t M = (u & 0x7FFFFFu) | 0x800000u;
        // where the step changes at every step there are no runs: the hardware multiplies up to
        // the end of the binade, or, falling, to where the runs begin
        if (((M * D + Q / 2) / Q) * D >= Q) {
            const float alt = bitlerden(u & 0x7F800000u), ust = alt * 2;
            const float dur = artan || kisa < 0x800000u ? alt : bitlerden((u & 0x7F800000u) | (kisa & 0x7FFFFFu));
            do
                m *= a;
            while (--n > 0 && m >= dur && m < ust);
            continue;
        }
        // the lowest binade shares its grid with the subnormals below it
        n = artan ? kosular<true>(&M, D, 0xFFFFFFu, n)
                  : kosular<false>(&M, D, (u >> 23) == 1 ? 0x800000u : 0x800001u, n);
        m = bitlerden((u & 0x7F800000u) | (static_cast<std::uint32_t>(M) & 0x7FFFFFu));
        // the step the runs stopped before: a tie, or across the binade's edge
        if (n > 0) {
            const float y = m * a;
            if (y == m)
                break;
            m = y;
            --n;
        }
    }
    return m;
}

// Below 2^-126 the grid is uniform and a < 1: integers all the way down, since the hardware is
// slow on subnormal numbers.  Ends at a fixed point, at the latest where a step rounds to nothing.
static float altnormal(std::uint32_t M0, std::uint64_t A, std::uint64_t D, std::uint64_t kisa, std::uint32_t n)
{
    std::uint64_t M = M0;
    for (;;) {
        if (M <= kisa)
            n = kosular<false>(&M, D, 0, n);
        if (n == 0)
            break;
        // one step, rounded to nearest even
        const std::uint64_t P = M * A, kalan = P & 0xFFFFFFu;
        std::uint64_t Mn = P >> 24;
        if (kalan > 0x800000u || (kalan == 0x800000u && (Mn & 1)))
            ++Mn;
        if (Mn == M)
            break;
        M = Mn;
        --n;
    }
    return bitlerden(static_cast<std::uint32_t>(M));
}

// Runs of equal steps on one grid of the 24-bit significand M, where a step is
// M <- M +- round(M * D / Q): the step s stays the same while M * D stays between two
// thresholds, so a whole run is counted at once.  Consecutive runs differ by one in s and by
// Lb or Lb + 1 in length (Lb - 1 too when falling), so most runs take a few instructions.  Stops
// before a step it cannot count exactly (a tie, the grid's limit `sinir`, a step of zero, or one
// that moves M * D by Q or more, after which the step changes every time) and returns the steps
// left.
template <bool artan>
static std::uint32_t kosular(std::uint64_t *Mp, std::uint64_t D, std::uint64_t sinir, std::uint32_t n)
{
    constexpr std::uint64_t Q = artan ? 0x800000u : 0x1000000u, yarim = Q / 2;
    std::uint64_t M = *Mp;
    if (artan ? M >= sinir : M <= sinir)
        return n;
    const std::uint64_t y = M * D;
    std::uint64_t s = (y + yarim) / Q, adim = s * D; // the step, and how far it moves M * D
    if (y % Q == yarim || s == 0 || adim >= Q)
        return n;
    // how far M * D is from the threshold where the step changes
    std::uint64_t bosluk = artan ? s * Q + yarim - y : y + yarim - s * Q;
    // runs up to this step end inside the limit
    const std::uint64_t s_sinir = artan ? ((sinir + 1) * D - yarim) / (Q + D) : (sinir * D + yarim) / (Q - D) + 1;
    for (;;) {
        // one run of any length, by division
        const std::uint64_t L = (bosluk + adim - 1) / adim, yol = L * s;
        M = (artan ? s * Q + yarim - bosluk : s * Q + bosluk - yarim) / D;
        if (L > n || (artan ? M + yol > sinir : M < sinir + yol)) {
            std::uint64_t k = (artan ? sinir - M : M - sinir) / s;
            if (k > n)
                k = n;
            *Mp = artan ? M + k * s : M - k * s;
            return n - static_cast<std::uint32_t>(k);
        }
        n -= static_cast<std::uint32_t>(L);
        bosluk = Q + bosluk - L * adim;
        s = artan ? s + 1 : s - 1;
        adim = artan ? adim + D : adim - D;
        if (bosluk == Q || s == 0 || adim >= Q)
            break;
        // Runs of Lb or Lb + 1 steps, Lb being the floor of Q / adim, in blocks of equal Lb, within
        // the limit and the count.  A run after which the next step is a tie, or (falling) a run
        // one step short, is left to the division above.
        std::uint64_t Lb = bol32(Q, adim), LbD = Lb * D, g = Q - Lb * adim;
        for (;;) {
            // falling, only the first run after Lb has grown can be one step short
            if (!artan && bosluk + g + adim <= Q)
                break;
            // runs until Lb changes: g falls by LbD a run to below 0 (rising), adim - g falls by
            // (Lb + 1) D to 0 or below (falling)
            const std::uint64_t uzaklik = artan ? g : adim - g - 1, hiz = artan ? LbD : LbD + D;
            std::uint64_t K = uzaklik < hiz ? 1 : bol32(uzaklik, hiz) + 1;
            K = std::min(K, artan ? s_sinir + 1 - std::min(s, s_sinir + 1) : s + 1 - std::min(s + 1, s_sinir));
            if (K * (Lb + 1) > n)
                K = n / (Lb + 1);
            // The low half of C is how far the last run overshot (Q - bosluk), the high half counts
            // the longer runs: a run subtracts g, and a longer one adds adim and a count back, so
            // that each run is a few instructions without a branch on its length.
            constexpr std::uint64_t bir = std::uint64_t{1} << 32;
            std::uint64_t C = Q - bosluk, H = adim - g + bir, k = K;
            for (; k > 0; --k) {
                const std::uint32_t c = static_cast<std::uint32_t>(C);
                if (c == g)
                    break;
                C = c < g ? C + H : C - g;
                H = artan ? H + D + LbD : H - D - LbD;
                g = artan ? g - LbD : g + LbD;
            }
            const std::uint64_t j = K - k;
            bosluk = Q - static_cast<std::uint32_t>(C);
            adim = artan ? adim + j * D : adim - j * D;
            n -= static_cast<std::uint32_t>(j * Lb + (C >> 32));
            s = artan ? s + j : s - j;
            if (artan ? adim >= Q : s == 0)
                goto son;
            // a tie next, or the limit or the count reached before Lb changes
            if (k > 0 || (artan ? g < Q : g < adim))
                break;
            // the next floor, usually one away
            g = artan ? g + adim : g - adim;
            if (g >= adim) {
                Lb = bol32(Q, adim);
                g = Q - Lb * adim;
            } else {
                Lb = artan ? Lb - 1 : Lb + 1;
            }
            LbD = Lb * D;
        }
    }
son:
    *Mp = (artan ? s * Q + yarim - bosluk : s * Q + bosluk - yarim) / D;
    return n;
}

// Division of numbers below 2^32 as such: on common x86 processors the 64-bit instruction takes
// several times longer, and where Lb changes at almost every run its blocks divide as often.
static std::uint64_t bol32(std::uint64_t a, std::uint64_t b)
{
    return static_cast<std::uint32_t>(a) / static_cast<std::uint32_t>(b);
}

// A float's bits and back, without undefined behaviour.
static std::uint32_t bitleri(float f)
{
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

static float bitlerden(std::uint32_t u)
{
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}
