// SPDX-License-Identifier: MIT
// The screen model, on libvterm: the emulator draws, this reads its cells back as text.
#include "ekran.h"

#include <algorithm>

#include <cstdint>

#include <vterm.h>

namespace {

void utf8_ekle(std::string &s, std::uint32_t c)
{
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xc0 | c >> 6);
        s += static_cast<char>(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xe0 | c >> 12);
        s += static_cast<char>(0x80 | (c >> 6 & 0x3f));
        s += static_cast<char>(0x80 | (c & 0x3f));
    } else {
        s += static_cast<char>(0xf0 | c >> 18);
        s += static_cast<char>(0x80 | (c >> 12 & 0x3f));
        s += static_cast<char>(0x80 | (c >> 6 & 0x3f));
        s += static_cast<char>(0x80 | (c & 0x3f));
    }
}

// A cell's characters: a blank where nothing was drawn, nothing for the right half of a wide one.
void hucre_ekle(std::string &s, const VTermScreenCell &h)
{
    if (h.chars[0] == static_cast<std::uint32_t>(-1))
        return;
    if (h.chars[0] == 0)
        s += ' ';
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && h.chars[i] != 0; ++i)
        utf8_ekle(s, h.chars[i]);
}

std::string sagi_kirp(std::string s)
{
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

} // namespace

Ekran::Ekran(int satirlar, int sutunlar) : vt_(vterm_new(satirlar, sutunlar)), satirlar_(satirlar), sutunlar_(sutunlar)
{
    vterm_set_utf8(vt_, 1);
    // what the terminal would answer to queries goes nowhere: nobody asks
    vterm_output_set_callback(
        vt_, [](const char *, std::size_t, void *) {}, nullptr);
    VTermScreen *ekran = vterm_obtain_screen(vt_);
    static const VTermScreenCallbacks geri_cagirmalar = [] {
        VTermScreenCallbacks g{};
        g.sb_pushline = [](int sutunlar, const VTermScreenCell *hucreler, void *ben) {
            std::string s;
            for (int i = 0; i < sutunlar; ++i)
                hucre_ekle(s, hucreler[i]);
            static_cast<Ekran *>(ben)->yukaridakiler_.push_back(sagi_kirp(s));
            return 1;
        };
        return g;
    }();
    vterm_screen_set_callbacks(ekran, &geri_cagirmalar, this);
    vterm_screen_reset(ekran, 1);
}

Ekran::~Ekran() { vterm_free(vt_); }

void Ekran::yaz(const std::string &baytlar)
{
    vterm_input_write(vt_, baytlar.data(), baytlar.size());
    vterm_screen_flush_damage(vterm_obtain_screen(vt_));
}

void Ekran::boyutla(int satirlar, int sutunlar)
{
    // A window no screen has (the tests of nonsense sizes) is drawn on one a terminal could have:
    // libvterm would otherwise keep gigabytes of cells.
    constexpr int EN_COK = 1000;
    satirlar_ = std::min(satirlar, EN_COK);
    sutunlar_ = std::min(sutunlar, EN_COK);
    satirlar = satirlar_;
    sutunlar = sutunlar_;
    vterm_set_size(vt_, satirlar, sutunlar);
}

std::string Ekran::satir(int i) const
{
    const VTermScreen *ekran = vterm_obtain_screen(vt_);
    std::string s;
    for (int j = 0; j < sutunlar_; ++j) {
        VTermScreenCell h{};
        vterm_screen_get_cell(ekran, VTermPos{i, j}, &h);
        hucre_ekle(s, h);
    }
    return sagi_kirp(s);
}

std::vector<std::string> Ekran::butun_satirlar() const
{
    std::vector<std::string> v = yukaridakiler_;
    for (int i = 0; i < satirlar_; ++i)
        v.push_back(satir(i));
    while (!v.empty() && v.back().empty())
        v.pop_back();
    return v;
}

int Ekran::imlec_satiri() const
{
    VTermPos p{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &p);
    return p.row;
}

int Ekran::imlec_sutunu() const
{
    VTermPos p{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &p);
    return p.col;
}

std::string Ekran::goruntu() const
{
    std::string s;
    for (int i = 0; i < satirlar_; ++i)
        s += "  |" + satir(i) + "\n";
    return s + "  cursor at row " + std::to_string(imlec_satiri()) + ", column " + std::to_string(imlec_sutunu()) +
           "\n";
}
