#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# The maintainers' mutation tool, run by hand (it takes long; it is no CI stage and sets no score
# to reach).  Each mutant is one small change to one line of a source file the build compiles:
# a comparison turned, an arithmetic or logical operator swapped, a constant changed, a statement
# or call deleted, an errno value swapped, a continue or break removed.  Each is built and run
# against the whole native suite; a mutant that builds and passes every test survives, and is
# a behaviour no test guards, or a change that makes no difference (an equivalent mutant).  Lines
# this build's preprocessor leaves out (another platform's branch) are not mutated.
#
# Mutants run in parallel, each worker in a copy of the tree with a build of its own, made under
# the scratch folder (default: a temporary one, removed at the end).  The tree itself is not
# touched.  Prints, per file, the mutants killed, survived and not built, and each survivor with
# its line; exits 1 if any survived.
#
#   tests/mutasyon.py [-j N] [--dosya FILE ...] [--orneklem K] [--tohum S] [--liste] [--surum COMMIT]
#                     [--calisma DIR] [--rapor FILE] [--ayar=-DNAME=VALUE ...]
#
#   -j N          workers (default 4); each builds with one job and runs the tests one at a time
#   --dosya FILE  only these source files (paths in the tree, e.g. duzenleyici/tuslar.cpp)
#   --orneklem K  a random one in K of each file's mutants (with --tohum S the same ones each time)
#   --liste       print the mutants only, build nothing
#   --surum COMMIT  mutate that commit's tree, tests included, instead of the working tree's
#                 files (uncommitted changes included)
#   --calisma DIR the scratch folder, kept afterwards
#   --rapor FILE  also write every mutant's outcome there, one a line
#   --ayar=ARG    an argument for each worker's cmake (repeatable), e.g. --ayar=-DHESAP_AKIS=TASINABILIR
#                 to mutate the stream layer the default build does not compile
import argparse
import json
import os
import random
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import threading
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

KOK = Path(__file__).resolve().parent.parent

# Binary operators are matched only with a blank on each side, as the house format writes them:
# so a template's angle brackets, a pointer's star and a unary minus are left alone.
ILISKI = {' == ': [' != '], ' != ': [' == '], ' < ': [' <= ', ' > '], ' <= ': [' < ', ' > '],
          ' > ': [' >= ', ' < '], ' >= ': [' > ', ' < ']}
ARITMETIK = {' + ': [' - '], ' - ': [' + '], ' * ': [' / '], ' / ': [' * '], ' % ': [' / '],
             ' += ': [' -= '], ' -= ': [' += '], ' << ': [' >> '], ' >> ': [' << '],
             ' | ': [' & '], ' & ': [' | '], ' ^ ': [' & ']}
MANTIK = {' && ': [' || '], ' || ': [' && ']}
HATA_KODLARI = {'EINTR': 'EAGAIN', 'EAGAIN': 'EINTR', 'EWOULDBLOCK': 'EINTR', 'EIO': 'EINTR',
                'ENOMEM': 'EIO', 'ENOSPC': 'EIO', 'EBADF': 'EINTR', 'EPIPE': 'EIO'}
SAYI = re.compile(r'(?<![\w.])(\d+)(?![\w.])')
DEGIL = re.compile(r'!(?!=)')
SOZCUK = re.compile(r'\b(true|false|continue;|break;)')
CAGRI_YA_DA_DEYIM = re.compile(r'^\s*[\w:.\->*&()\[\]]+.*;\s*$')
BILDIRIM = re.compile(r'^\s*(const\s+)?[\w:]+(<[^;]*>)?\s+[*&]*\w+(\[[^\]]*\])?(\s*=.*|\s*\{.*\})?;\s*$')
TURLER = re.compile(r'^\s*(return|case|default|using|typedef|struct|class|enum|namespace|template|'
                    r'const |constexpr |static |int |bool |char |float |double |long |unsigned |'
                    r'std::size_t |size_t |ssize_t |auto |void |wchar_t |sigset_t |termios |pollfd |'
                    r'locale_t |HistEventW |fd_set |Akis |Duzenleyici )')


def kod_kismi(satir):
    """The line with its strings, characters and comment blanked out, the same length, so that
    nothing inside them is mutated."""
    sonuc, i, tirnak = [], 0, None
    while i < len(satir):
        c = satir[i]
        if tirnak:
            if c == '\\':
                sonuc += '  '
                i += 2
                continue
            if c == tirnak:
                tirnak = None
                sonuc.append(c)
            else:
                sonuc.append(' ')
        elif c in '"\'':
            tirnak = c
            sonuc.append(c)
        elif satir.startswith('//', i):
            sonuc += ' ' * (len(satir) - i)
            break
        else:
            sonuc.append(c)
        i += 1
    return ''.join(sonuc)


def mutantlar(dosya, metin):
    """(line number, the line as mutated, what was done) for every mutant of the file."""
    v = []
    yorumda = False
    for no, satir in enumerate(metin.split('\n'), 1):
        duz = satir.strip()
        if yorumda:
            yorumda = '*/' not in duz
            continue
        if duz.startswith('/*'):
            yorumda = '*/' not in duz
            continue
        if not duz or duz.startswith('#') or duz.startswith('//') or 'static_assert' in duz:
            continue
        kod = kod_kismi(satir)

        def yerine(bas, son, yeni, ne):
            v.append((no, satir[:bas] + yeni + satir[son:], ne))

        for tablo, tur in ((ILISKI, 'relational'), (ARITMETIK, 'arithmetic'), (MANTIK, 'logical')):
            for eski, yeniler in tablo.items():
                for m in re.finditer(re.escape(eski), kod):
                    for yeni in yeniler:
                        yerine(m.start(), m.end(), yeni, f'{tur} {eski.strip()} -> {yeni.strip()}')
        for m in DEGIL.finditer(kod):
            yerine(m.start(), m.end(), '', 'logical ! removed')
        for m in re.finditer(r'\+\+|--', kod):
            yerine(m.start(), m.end(), '--' if m.group() == '++' else '++', f'arithmetic {m.group()} swapped')
        for m in SAYI.finditer(kod):
            n = int(m.group(1))
            for yeni in sorted({0 if n != 0 else 1, n + 1}):
                yerine(m.start(), m.end(), str(yeni), f'constant {n} -> {yeni}')
        for m in SOZCUK.finditer(kod):
            s = m.group(1)
            yeni = {'true': 'false', 'false': 'true', 'continue;': ';', 'break;': ';'}[s]
            yerine(m.start(), m.end(), yeni, f'{s.rstrip(";")} {"removed" if yeni == ";" else "-> " + yeni}')
        for ad, yeni in HATA_KODLARI.items():
            for m in re.finditer(r'\b' + ad + r'\b', kod):
                yerine(m.start(), m.end(), yeni, f'errno {ad} -> {yeni}')
        # A whole statement deleted: a call or an assignment that is the line, not a declaration
        # or a return, and not a line that opens or closes a block.
        if (CAGRI_YA_DA_DEYIM.match(kod) and not TURLER.match(kod) and not BILDIRIM.match(kod)
                and kod.count('(') == kod.count(')')
                and '{' not in kod and '}' not in kod and not duz.startswith(('else', 'if', 'for', 'while'))):
            girinti = satir[:len(satir) - len(satir.lstrip())]
            v.append((no, girinti + ';', 'deleted: ' + duz))
    return v


def etkin_satirlar(yapi, src, dosya):
    """The numbers of the file's lines the compiler sees, its #if branches taken as this build
    takes them: a change on any other line could not be told from no change."""
    hedef = (src / dosya).resolve()
    for k in json.loads((yapi / 'compile_commands.json').read_text()):
        if Path(k['file']).resolve() != hedef:
            continue
        arg = k['arguments'] if 'arguments' in k else shlex.split(k['command'])
        temiz = []
        for i, a in enumerate(arg):
            if a == '-o' or (i > 0 and arg[i - 1] == '-o'):
                continue
            temiz.append(a)
        cikti = subprocess.run(temiz + ['-E'], cwd=k['directory'], stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL, text=True).stdout
        satirlar, no, bu = set(), 0, False
        for satir in cikti.split('\n'):
            m = re.match(r'# (\d+) "(.*)"', satir)
            if m:
                no, bu = int(m.group(1)), Path(m.group(2)).resolve() == hedef
                continue
            if bu:
                if satir.strip():
                    satirlar.add(no)
                no += 1
        return satirlar
    return None


def kaynak_dosyalari(yapi, kaynak):
    """The program's files that the build compiles: those of the tree but its tests, benchmarks
    and fuzzing, as paths in the tree."""
    komutlar = json.loads((yapi / 'compile_commands.json').read_text())
    kok = kaynak.resolve()
    dosyalar = {Path(k['file']).resolve() for k in komutlar}
    return sorted(str(d.relative_to(kok)) for d in dosyalar
                  if kok in d.parents and d.relative_to(kok).parts[0] not in ('tests', 'bench', 'fuzz')
                  and 'googletest' not in d.parts)


def calistir(komut, **kw):
    return subprocess.run(komut, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, **kw)


class Isci:
    """A copy of the tree with its own build."""

    def __init__(self, kaynak, surum, yer, ayarlar):
        self.src = yer / 'src'
        self.yapi = yer / 'build'
        self.src.mkdir(parents=True)
        if surum:
            arsiv = subprocess.run(['git', '-C', str(kaynak), 'archive', surum], stdout=subprocess.PIPE, check=True)
            subprocess.run(['tar', '-x', '-C', str(self.src)], input=arsiv.stdout, check=True)
        else:
            for d in calistir(['git', '-C', str(kaynak), 'ls-files', '-z'], check=True).stdout.split('\0'):
                if d and (kaynak / d).is_file():
                    (self.src / d).parent.mkdir(parents=True, exist_ok=True)
                    shutil.copy2(kaynak / d, self.src / d)
        k = calistir(['cmake', '-S', str(self.src), '-B', str(self.yapi)] + ayarlar)
        if k.returncode != 0:
            raise SystemExit(k.stdout[-2000:])

    def derle(self):
        return calistir(['cmake', '--build', str(self.yapi), '-j1']).returncode == 0

    def sina(self, zaman):
        """'killed' with the first test that failed, or 'survived'."""
        try:
            k = calistir(['ctest', '--test-dir', str(self.yapi), '--stop-on-failure', '-LE', 'memcheck|paket|wine',
                          '--output-on-failure'], timeout=zaman)
        except subprocess.TimeoutExpired:
            return 'killed', 'the suite ran out of time'
        if k.returncode == 0:
            return 'survived', ''
        dusen = re.search(r'\d+/\d+ Test +#\d+: (\S+) [ .]*\**(Failed|Timeout|Exception|Not Run)', k.stdout)
        return 'killed', dusen.group(1) if dusen else 'the suite failed'


def main():
    ap = argparse.ArgumentParser(description='Mutation testing of the sources the build compiles.')
    ap.add_argument('-j', type=int, default=4)
    ap.add_argument('--dosya', nargs='*', default=[])
    ap.add_argument('--orneklem', type=int, default=1)
    ap.add_argument('--tohum', type=int, default=1)
    ap.add_argument('--liste', action='store_true')
    ap.add_argument('--surum')
    ap.add_argument('--calisma', type=Path)
    ap.add_argument('--rapor', type=Path)
    ap.add_argument('--ayar', action='append', default=[])
    ap.add_argument('--zaman', type=int, default=600, help='seconds the suite may take on one mutant')
    a = ap.parse_args()

    calisma = a.calisma or Path(tempfile.mkdtemp(prefix='hesap-mutasyon-'))
    calisma.mkdir(parents=True, exist_ok=True)
    try:
        ilk = Isci(KOK, a.surum, calisma / 'w0', a.ayar)
        dosyalar = a.dosya or kaynak_dosyalari(ilk.yapi, ilk.src)
        isler = []
        for dosya in dosyalar:
            hepsi = mutantlar(dosya, (ilk.src / dosya).read_text())
            rastgele = random.Random(f'{a.tohum}:{dosya}')
            secilen = [m for m in hepsi if a.orneklem <= 1 or rastgele.randrange(a.orneklem) == 0]
            etkin = etkin_satirlar(ilk.yapi, ilk.src, dosya)
            if etkin is None:
                # every mutant of a file the build leaves out would survive, telling nothing
                print(f'{dosya}: not compiled by this build (another platform or stream layer; see --ayar)',
                      flush=True)
                continue
            secilen = [m for m in secilen if m[0] in etkin]
            print(f'{dosya}: {len(secilen)} of {len(hepsi)} mutants', flush=True)
            isler += [(dosya,) + m for m in secilen]
        if a.liste:
            for dosya, no, yeni, ne in isler:
                print(f'{dosya}:{no}: {ne}: {yeni.strip()}')
            return 0

        isciler = [ilk] + [Isci(KOK, a.surum, calisma / f'w{i}', a.ayar) for i in range(1, a.j)]
        for isci in isciler:
            if not isci.derle() or isci.sina(a.zaman)[0] != 'survived':
                raise SystemExit(f'{isci.src}: the unchanged tree does not build or pass its tests')
        bos = list(isciler)
        kilit = threading.Lock()
        sonuclar = []

        def dene(is_):
            dosya, no, yeni, ne = is_
            with kilit:
                isci = bos.pop()
            yol = isci.src / dosya
            eski = yol.read_text()
            satirlar = eski.split('\n')
            satirlar[no - 1] = yeni
            try:
                yol.write_text('\n'.join(satirlar))
                if not isci.derle():
                    sonuc, test = 'not built', ''
                else:
                    sonuc, test = isci.sina(a.zaman)
            finally:
                yol.write_text(eski)
                with kilit:
                    bos.append(isci)
            with kilit:
                sonuclar.append((dosya, no, ne, yeni.strip(), sonuc, test))
                print(f'[{len(sonuclar)}/{len(isler)}] {dosya}:{no}: {ne}: {sonuc} {test}', flush=True)

        with ThreadPoolExecutor(max_workers=a.j) as havuz:
            list(havuz.map(dene, isler))

        sonuclar.sort()
        if a.rapor:
            a.rapor.write_text(''.join(f'{d}:{n}\t{ne}\t{s}\t{t}\t{y}\n' for d, n, ne, y, s, t in sonuclar))
        print('\nper file: killed / (killed + survived), mutants that did not build left out')
        for dosya in dosyalar:
            bu = [s for s in sonuclar if s[0] == dosya]
            olen = sum(s[4] == 'killed' for s in bu)
            kalan = sum(s[4] == 'survived' for s in bu)
            yuzde = f'{100 * olen / (olen + kalan):.0f}%' if olen + kalan else '-'
            print(f'  {dosya}: {olen} killed, {kalan} survived, {len(bu) - olen - kalan} not built: {yuzde}')
        kalanlar = [s for s in sonuclar if s[4] == 'survived']
        if kalanlar:
            print('\nsurvivors:')
            for d, n, ne, y, _, _ in kalanlar:
                print(f'  {d}:{n}: {ne}: {y}')
        return 1 if kalanlar else 0
    finally:
        if a.calisma is None:
            shutil.rmtree(calisma, ignore_errors=True)


if __name__ == '__main__':
    sys.exit(main())
