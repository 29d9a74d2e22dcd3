#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# By hand, not in CI: makes each single change below to the source, rebuilds, runs the tests
# that should notice it, and says whether they did.  A change that survives is a behaviour no
# test guards.  The tree is given back as it was after each change.
#
#   tests/mutasyon.py [BUILD_DIR] [N ...]     (default build; N: only those rows)
import subprocess
import sys
from pathlib import Path

KOK = Path(__file__).resolve().parent.parent

# (file, text, its replacement wherever it stands, the tests that must fail)
DEGISIKLIKLER = [
    ('hesap.cpp', 'bol(&birinci, &ikinci, &sonuc);',
     'if (ikinci < 0) sonuc = -birinci / -ikinci + 1; else bol(&birinci, &ikinci, &sonuc);', '*eksi_bolen*'),
    ('hesap.cpp', 'bitleri(birinci) != bitleri(son_us[0]) || bitleri(ikinci) != bitleri(son_us[1])',
     'bitleri(birinci) > bitleri(son_us[0]) || bitleri(ikinci) > bitleri(son_us[1])', '*us_yeniden*'),
    ('hesap.cpp', 'float birinci = 0, ikinci = 0, sonuc = 0;', 'float birinci = 1, ikinci = 0, sonuc = 0;',
     '*ilk_degerler*'),
    ('hesap.cpp', 'float son_us[3] = {0, 0, 0};', 'float son_us[3] = {0, 0, 1};', '*ilk_degerler*'),
    ('hesap.cpp', 'return !std::ferror(a->girdi) && (okunan != EOF || std::feof(a->girdi));',
     'return okunan != EOF || std::feof(a->girdi) || std::ferror(a->girdi);', 'Hatalar.SayidanSonraOkumaHatasi'),
    ('akis_unix.cpp', 'bozuk = true;', 'if (n < 0) bozuk = true;', 'Hatalar.YazmaArizalari'),
    ('akis_unix.cpp', 'while (yazilan < boyut && !bozuk) {', 'while (yazilan < boyut) { bozuk = false;',
     'Hatalar.YazmaArizalari'),
    ('akis_unix.cpp', 'else if (n == 0 || errno != EINTR)', 'else if (n == 0 || (errno != EINTR && errno != ENOSPC))',
     'Hatalar.YazmaArizalari'),
    ('akis_unix.cpp', 'else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))', 'else if (false)',
     'Hatalar.YazmaArizalari'),
    ('akis_unix.cpp', 'return a->girdi != stdin || cikti_bosalt();', 'return cikti_bosalt();', 'Boru.BirkacYazmaYeter'),
    ('akis_unix.cpp', 'while (poll(&p, 1, -1) < 0 && errno == EINTR) {', 'while (poll(&p, 1, 0) <= 0) {',
     'Ortam.Beklemeyen*'),
    ('duzenleyici.cpp', 'const std::size_t n = std::mbrtowc(tus, &c, 1, &d->cozum);',
     'const std::size_t n = (*tus = static_cast<unsigned char>(c), 1);', 'Duzenleme.YazilanBaytlarDegismez'),
    ('duzenleyici.cpp', 'const bool var = deneme != nullptr;', 'const bool var = true;',
     'Duzenleme.YapistirilanSayidaBellekBiter'),
    ('duzenleyici.cpp', 'if (!yer_var(d, el_wline(el))) {',
     'if (el_winsertstr(el, L" ") == 0 ? (el_deletestr(el, 1), false) : yer_var(d, el_wline(el))) {',
     'Duzenleme.KesilenGeriGelir'),
    ('duzenleyici.cpp', 'if (!basta)', 'if (false)', 'Duzenleme.BozukKarakterYalnizKendisiAtlanir'),
    ('duzenleyici.cpp', 'if (n > 1 && !bilinen(d, d->okunan + d->bas, n)) {', 'if (false) {',
     'Duzenleme.AnlamsizTuslarSatiraGirmez:Duzenleme.YapistirmaIsaretleriAtlanir'),
    ('duzenleyici.cpp', 'el_wset(d.el, EL_BIND, tus, L"ed-insert", nullptr);', '', 'Duzenleme.YazilanBaytlarDegismez'),
    ('duzenleyici.cpp', ' SIGUSR1,', '', 'Duzenleme.SonlandiranSinyalTerminaliBirakir'),
    ('duzenleyici.cpp', 'yakala(s, sonlan);', ';', 'Duzenleme.SonlandiranSinyalTerminaliBirakir'),
    ('duzenleyici.cpp', 'd->hata = EIO; // the terminal has gone', 'return 0; //', 'Duzenleme.KapananTerminal'),
    ('duzenleyici.cpp', 'while (!onde()) {', 'while (false) {', 'Duzenleme.ArkadakiIsTerminaleDokunmaz'),
    ('duzenleyici.cpp', 'S_ISREG(dosya.st_mode)', 'true', 'Duzenleme.DosyaOlmayanAyarOkunmaz'),
    ('duzenleyici.cpp', 'return ioctl(STDIN_FILENO, TIOCGWINSZ, &w) == 0 &&', 'return false &&',
     'Duzenleme.AsiriPencereBellekYemez'),
    ('duzenleyici.cpp', 'el_get(d.el, EL_GETTC, "up", &yukari, nullptr) != 0 || yukari == nullptr || *yukari == \'\\0\'',
     'false', 'Duzenleme.BilinmeyenTerminal'),
    ('duzenleyici.cpp', 'soruyla_ciz(d, el); // the screen is about to be cleared', ';', 'Ekran.CtrlLSoruyuYenidenYazar'),
    ('akis_unix.cpp', 'cikti_durumu.satir_tut = true;', '', 'Ekran.*'),
    ('duzenleyici.cpp', 'tcsetattr(STDIN_FILENO, TCSANOW, &terminal.ham);', ';', 'Duzenleme.DurupSurdukceSatirKalir'),
    ('duzenleyici.cpp', 'el_set(d.el, EL_BIND, "^I", "ed-insert", nullptr);', '', 'Duzenleme.TabTamamlamaz'),
    ('duzenleyici.cpp', 'el_set(d.el, EL_SIGNAL, 0);', 'el_set(d.el, EL_SIGNAL, 1);',
     'Duzenleme.SinyalYalnizcaProgramiBitirir'),
]


def main():
    yapi = Path(sys.argv[1]) if len(sys.argv) > 1 and not sys.argv[1].isdigit() else KOK / 'build'
    secilen = {int(a) for a in sys.argv[1:] if a.isdigit()}
    derle = ['cmake', '--build', str(yapi), '-j', '--target', 'hesap', 'diyalog_test']
    sag_kalan = 0
    for i, (dosya, eski, yeni, testler) in enumerate(DEGISIKLIKLER):
        if secilen and i not in secilen:
            continue
        yol = KOK / dosya
        kaynak = yol.read_text()
        if eski not in kaynak:
            print(f'{i}: {dosya}: the text is no longer there')
            continue
        yol.write_text(kaynak.replace(eski, yeni))
        try:
            if subprocess.run(derle, capture_output=True).returncode != 0:
                print(f'{i}: {dosya}: does not build')
                continue
            kosu = subprocess.run([str(yapi / 'tests' / 'diyalog_test'), f'--gtest_filter={testler}'],
                                  capture_output=True, timeout=600)
            sonuc = 'caught' if kosu.returncode != 0 else 'SURVIVED'
            sag_kalan += kosu.returncode == 0
            print(f'{i}: {dosya}: {testler}: {sonuc}')
        finally:
            yol.write_text(kaynak)
    subprocess.run(derle, capture_output=True)
    return 1 if sag_kalan else 0


if __name__ == '__main__':
    sys.exit(main())
