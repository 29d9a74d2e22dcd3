// SPDX-License-Identifier: MIT
// A terminal's screen as a terminal emulator (libvterm) draws it from the bytes a program writes:
// the tests read what a person would see, rows and cursor, rather than search the byte stream.
#ifndef HESAP_TESTS_EKRAN_H
#define HESAP_TESTS_EKRAN_H

#include <string>
#include <vector>

struct VTerm;

class Ekran {
  public:
    Ekran(int satirlar, int sutunlar);
    ~Ekran();
    Ekran(const Ekran &) = delete;
    Ekran &operator=(const Ekran &) = delete;

    // Draws what the program wrote, in UTF-8.
    void yaz(const std::string &baytlar);
    // The window made this size, as a terminal does before it tells the program.  Rows that no
    // longer fit go off the top, as on a terminal, and are kept above the screen.
    void boyutla(int satirlar, int sutunlar);

    int satir_sayisi() const { return satirlar_; }
    int sutun_sayisi() const { return sutunlar_; }
    // Row i from the top of the screen (0 first) as UTF-8, without the blanks at its end.
    std::string satir(int i) const;
    // The rows gone off the top, oldest first, then the screen's, without the empty ones at the end.
    std::vector<std::string> butun_satirlar() const;
    // The cursor, row and column from 0.
    int imlec_satiri() const;
    int imlec_sutunu() const;
    // The screen as text, a row a line, with the cursor's place, for a failure to show.
    std::string goruntu() const;

  private:
    VTerm *vt_;
    int satirlar_, sutunlar_;
    std::vector<std::string> yukaridakiler_; // what went off the top, as a terminal's scrollback keeps it
};

#endif
