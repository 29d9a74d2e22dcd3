// SPDX-License-Identifier: MIT
// A terminal that lays its text out anew when its window is resized, as most of today's do (tmux
// here, run detached on a server of the test's own): resized while a long line is typed, what the
// dialogue wrote above the line stays.
#include "kisi.h"
#include "ortak.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include <unistd.h>

namespace {

class Tmux {
  public:
    Tmux(int sutun, int satir) : ad_("hesap-akan-" + std::to_string(getpid()))
    {
        komut("new-session -d -s s -x " + std::to_string(sutun) + " -y " + std::to_string(satir) + " -e '" +
              locpath(UTF8) + "' -e LC_ALL=C.UTF-8 '" HESAP "'");
    }
    ~Tmux() { komut("kill-server"); }
    Tmux(const Tmux &) = delete;
    Tmux &operator=(const Tmux &) = delete;

    void yaz(const std::string &metin) { komut("send-keys -t s -l '" + metin + "'"); }
    void enter() { komut("send-keys -t s Enter"); }
    void boyutla(int sutun) { komut("resize-window -t s -x " + std::to_string(sutun)); }
    // Everything the pane holds, its history too, each line as written (the rows it wraps into joined).
    std::string metin() { return komut("capture-pane -p -J -S - -t s"); }
    // Until the pane shows s n times, then until it stays as it is for a while.
    bool bekle(const std::string &s, std::size_t n = 1)
    {
        const auto son = Saat::now() + 20s;
        while (sayi(metin(), s) < n)
            if (Saat::now() > son)
                return false;
            else
                std::this_thread::sleep_for(20ms);
        for (std::string once = metin(), simdi; Saat::now() < son; once = simdi) {
            std::this_thread::sleep_for(300ms);
            if ((simdi = metin()) == once)
                break;
        }
        return true;
    }
    static std::size_t sayi(const std::string &metin, const std::string &s)
    {
        std::size_t n = 0;
        for (std::size_t i = metin.find(s); i != std::string::npos; i = metin.find(s, i + 1))
            ++n;
        return n;
    }

  private:
    std::string komut(const std::string &k)
    {
        const std::string tam = "LC_ALL=C.UTF-8 tmux -L " + ad_ + " -f /dev/null " + k + " 2>/dev/null";
        std::string cikti;
        if (FILE *f = popen(tam.c_str(), "r")) {
            char b[4096];
            for (std::size_t n; (n = std::fread(b, 1, sizeof b, f)) > 0 && cikti.size() < (1u << 20);)
                cikti.append(b, n);
            pclose(f);
        }
        return cikti;
    }
    std::string ad_;
};

// Two answers, then a line long enough to wrap, the window widened, narrowed and widened again:
// every question and answer is still there after each resize, and the line comes whole at Enter.
TEST(Ekran, AkanTerminaldeSilinmez)
{
    DUZENLEYICI_GEREK();
#if defined(CALISTIRICI) || defined(WINE)
    GTEST_SKIP() << "tmux runs the program of this machine";
#endif
    if (std::system("command -v tmux >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "tmux is not installed";
    const std::string soru = "Yapmak istediğiniz İşlemi Girin.(Çıkış için:E,Yardım İçin:H)";
    Tmux t(30, 20);
    ASSERT_TRUE(t.bekle(soru)) << t.metin();
    t.yaz("+ 1 2");
    t.enter();
    ASSERT_TRUE(t.bekle("Cevap: 3")) << t.metin();
    t.yaz("* 3 4");
    t.enter();
    ASSERT_TRUE(t.bekle("Cevap: 12")) << t.metin();
    const std::string satir = "+ 5 " + std::string(100, '0') + "7";
    t.yaz(satir);
    ASSERT_TRUE(t.bekle(satir)) << t.metin();
    for (const int sutun : {240, 10, 30, 240, 29}) {
        t.boyutla(sutun);
        t.bekle(soru);
        const std::string m = t.metin();
        EXPECT_EQ(Tmux::sayi(m, soru), 3u) << sutun << " columns; the pane:\n" << m;
        for (const char *cevap : {"Cevap: 3", "Cevap: 12"})
            EXPECT_NE(m.find(cevap), std::string::npos) << cevap << ", at " << sutun << " columns; the pane:\n" << m;
    }
    t.enter(); // 5 + 7
    EXPECT_TRUE(t.bekle("Cevap: 12", 2) && t.bekle(soru, 4)) << t.metin();
}

} // namespace
