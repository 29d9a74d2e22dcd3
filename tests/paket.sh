#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian packages, built as Debian builds them: dpkg-buildpackage on two copies of the source in
# two folders, which must give the same .deb files byte for byte; lintian, pedantic, must show no
# tag on the source and the binaries; hardening-check must pass on the program; the control fields
# must be right; and the packaged program, unpacked into a scratch root, must answer.  With a
# target architecture (arm64), the package is cross-built too and its program run under qemu-user.
# The build's own options do not matter: the package is configured by debian/rules alone.
#
#   tests/paket.sh SOURCE SCRATCH LOCALES [ARCH]
set -euo pipefail

kaynak=$(realpath "$1")
mkdir -p "$2"
hedef=$(realpath "$2")
yereller=$3
capraz=${4:-}
rm -rf "${hedef:?}"/*

# The source alone: no version control, no build folders, not the scratch folder itself.
kopyala() {
  mkdir -p "$1"
  tar -C "$kaynak" --exclude-vcs --exclude='./build*' --exclude='./obj-*' \
    --exclude="./$(realpath -m --relative-to="$kaynak" "$hedef")" -cf - . | tar -C "$1" -xf -
}

# As a build daemon would: the compilers and flags are Debian's, not the caller's environment's.
paketle() {
  local dizin=$1
  shift
  if ! (cd "$dizin" && env -u CC -u CXX -u CFLAGS -u CXXFLAGS -u CPPFLAGS -u LDFLAGS -u MAKEFLAGS -u MAKELEVEL \
    DEB_BUILD_OPTIONS="nocheck parallel=$(nproc)" dpkg-buildpackage -us -uc "$@") >"$dizin.log" 2>&1; then
    tail -n 25 "$dizin.log"
    echo "dpkg-buildpackage $* failed in $dizin; its log: $dizin.log" >&2
    exit 1
  fi
}

surum=$(dpkg-parsechangelog -l "$kaynak/debian/changelog" -S Version)
mimari=$(dpkg --print-architecture)
for kopya in bir iki; do
  kopyala "$hedef/$kopya/hesap-$surum"
  paketle "$hedef/$kopya/hesap-$surum" -Pnocheck
done

for deb in "$hedef"/bir/*.deb; do
  cmp "$deb" "$hedef/iki/$(basename "$deb")" ||
    { echo "two builds of the same source gave different packages: $(basename "$deb")" >&2; exit 1; }
done

# One set of hardening flags: each optimisation, fortify and stack flag that dpkg-buildflags gives
# the package (with the options debian/rules sets, and DEB_BUILD_OPTIONS as given) is on the
# command that compiles hesap.cpp as often as it gives it, and no other: CMake adds none of its own.
bayraklar() {
  local dizin=$1 secenekler=$2 komut dpkg bayrak
  komut=$(grep -m 1 -E '"command": .* -c .*/hesap\.cpp(\\")?",?$' "$dizin"/obj-*/compile_commands.json | tr ' ' '\n')
  dpkg=$(cd "$dizin" && for d in CPPFLAGS CXXFLAGS; do
    DEB_BUILD_OPTIONS=$secenekler DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get $d
  done | tr ' ' '\n')
  for bayrak in $(printf '%s\n%s\n' "$komut" "$dpkg" | grep -E -- '^-(O.*|[DU]_FORTIFY_SOURCE.*|fstack-.*|fcf-.*)$' | sort -u); do
    if [ "$(grep -cxF -- "$bayrak" <<<"$komut")" != "$(grep -cxF -- "$bayrak" <<<"$dpkg")" ]; then
      printf 'DEB_BUILD_OPTIONS="%s": %s given %s times, dpkg-buildflags asks %s; the command:\n%s\n' "$secenekler" \
        "$bayrak" "$(grep -cxF -- "$bayrak" <<<"$komut")" "$(grep -cxF -- "$bayrak" <<<"$dpkg")" "$(tr '\n' ' ' <<<"$komut")" >&2
      exit 1
    fi
  done
}
bayraklar "$hedef/bir/hesap-$surum" "nocheck"
# noopt: -O0 and, as dpkg-buildflags then drops it, no fortify.  Configuring is enough.
kopyala "$hedef/noopt/hesap-$surum"
(cd "$hedef/noopt/hesap-$surum" && env -u CC -u CXX -u CFLAGS -u CXXFLAGS -u CPPFLAGS -u LDFLAGS \
  DEB_BUILD_OPTIONS="noopt nocheck" debian/rules override_dh_auto_configure) >"$hedef/noopt.log" 2>&1 ||
  { tail -n 25 "$hedef/noopt.log"; echo "debian/rules override_dh_auto_configure failed under noopt" >&2; exit 1; }
bayraklar "$hedef/noopt/hesap-$surum" "noopt nocheck"

# The package's own checks, then its program.
denetle() {
  local deb=$1 beklenen_mimari=$2 kok=$3
  shift 3
  alanlar=$(dpkg-deb --field "$deb" Version Architecture Multi-Arch Depends)
  for desen in "^Version: $surum\$" "^Architecture: $beklenen_mimari\$" '^Multi-Arch: foreign$' \
    '^Depends: .*libc6' '^Depends: .*libedit2'; do
    grep -qE "$desen" <<<"$alanlar" || { printf 'control fields lack %s:\n%s\n' "$desen" "$alanlar" >&2; exit 1; }
  done
  dpkg -x "$deb" "$kok"
  for dosya in usr/bin/hesap usr/share/man/man1/hesap.1.gz usr/share/man/tr/man1/hesap.1.gz \
    usr/share/doc/hesap/copyright usr/share/doc/hesap/changelog.gz usr/share/lintian/overrides/hesap; do
    [ -e "$kok/$dosya" ] || { echo "$(basename "$deb") has no /$dosya" >&2; exit 1; }
  done
  cevap=$(printf '+ 2 3\nu 2 10\ne\n' | LOCPATH="$yereller/utf8" "$@" "$kok/usr/bin/hesap")
  grep -q '^ Cevap: 1024$' <<<"$cevap" ||
    { printf 'the packaged program answered:\n%s\n' "$cevap" >&2; exit 1; }
}

# No tag at all, not even an informational or pedantic one.
lintian_temiz() {
  local cikti
  cikti=$(lintian --pedantic -I --tag-display-limit 0 "$@" 2>&1) || true
  if grep -qE '^[EWIPX]: ' <<<"$cikti"; then
    printf 'lintian:\n%s\n' "$cikti" >&2
    exit 1
  fi
}

deb=$hedef/bir/hesap_${surum}_$mimari.deb
lintian_temiz "$hedef/bir/hesap_${surum}_$mimari.changes" "$deb"
denetle "$deb" "$mimari" "$hedef/kok"
# Debian 12's C library start files carry no CET marking, so no program linked there is marked
# for control-flow protection, however it was compiled: that one check is left to newer releases.
cet=()
readelf -n "$(gcc -print-file-name=crt1.o)" 2>/dev/null | grep -q 'x86 feature: IBT' || cet=(--nocfprotection)
hardening-check "${cet[@]}" "$hedef/kok/usr/bin/hesap"

if [ -n "$capraz" ]; then
  kopyala "$hedef/capraz/hesap-$surum"
  paketle "$hedef/capraz/hesap-$surum" -a "$capraz" -Pcross,nocheck -b
  deb=$hedef/capraz/hesap_${surum}_$capraz.deb
  lintian_temiz "$deb"
  uclu=$(dpkg-architecture -a "$capraz" -q DEB_HOST_GNU_TYPE 2>/dev/null)
  cpu=$(dpkg-architecture -a "$capraz" -q DEB_HOST_GNU_CPU 2>/dev/null)
  denetle "$deb" "$capraz" "$hedef/capraz-kok" "qemu-$cpu" -L "/usr/$uclu" -E "LD_LIBRARY_PATH=/usr/$uclu/lib"
fi
echo "packages: $(cd "$hedef" && ls bir/*.deb ${capraz:+capraz/*.deb} | tr '\n' ' ')"
