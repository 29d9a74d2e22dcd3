#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The package built and tested as Debian builds it: sbuild in unshare mode, in a chroot that
# mmdebstrap makes from the archive with Build-Essential alone (the buildd variant), to which sbuild
# adds the declared Build-Depends; the package's tests run, with no network, as sbuild's own user,
# not root.  Built once as it is and once with eatmydata preloaded, as many builders set it up.
# Then autopkgtest runs debian/tests against the .deb, in the same kind of chroot.
#
#   tests/sbuild.sh SOURCE SCRATCH [CACHE]
#
# CACHE keeps the chroot tarball for the next run (made anew when it is missing or a week old);
# without it the tarball is made in SCRATCH.  The archive is the one the machine's apt sources
# name.  Needs sbuild, mmdebstrap, autopkgtest and uidmap, and a subordinate id range for the user
# who runs it (/etc/subuid, /etc/subgid), root included.
set -euo pipefail

kaynak=$(realpath "$1")
mkdir -p "$2"
hedef=$(realpath "$2")
onbellek=${3:-$hedef}
# What an earlier run left in SCRATCH, and nothing else of it: it may be a shared folder.
rm -rf "${hedef:?}"/{kaynak,temiz,eatmydata,autopkgtest} "$hedef"/{temiz,eatmydata}.log \
  "$hedef"/{sbuildrc,eatmydata.sbuildrc,mmdebstrap.log,dpkg-source.log,autopkgtest.log}
kullanici=$(id -un)
for dosya in /etc/subuid /etc/subgid; do
  grep -q "^$kullanici:" "$dosya" 2>/dev/null ||
    { echo "$dosya has no range for $kullanici: usermod --add-subuids/--add-subgids" >&2; exit 1; }
done

# The chroot, of the release this machine runs.
dagitim=$(. /etc/os-release && echo "$VERSION_CODENAME")
mimari=$(dpkg --print-architecture)
mkdir -p "$onbellek"
tarball=$onbellek/$dagitim-$mimari.tar.zst
if [ -z "$(find "$tarball" -mtime -7 2>/dev/null)" ]; then
  kaynaklar=()
  for dosya in /etc/apt/sources.list /etc/apt/sources.list.d/debian.sources; do
    [ -s "$dosya" ] && kaynaklar+=("$dosya")
  done
  if ! mmdebstrap --variant=buildd --skip=output/mknod "$dagitim" "$tarball.yeni.tar.zst" "${kaynaklar[@]}" \
    </dev/null >"$hedef/mmdebstrap.log" 2>&1; then
    tail -n 25 "$hedef/mmdebstrap.log"
    echo "mmdebstrap failed; its log: $hedef/mmdebstrap.log" >&2
    exit 1
  fi
  mv "$tarball.yeni.tar.zst" "$tarball"
fi

# The source package, from the source alone.
surum=$(dpkg-parsechangelog -l "$kaynak/debian/changelog" -S Version)
mkdir -p "$hedef/kaynak/hesap-$surum"
tar -C "$kaynak" --exclude-vcs --exclude='./build*' --exclude='./obj-*' \
  --exclude="./$(realpath -m --relative-to="$kaynak" "$hedef")" -cf - . | tar -C "$hedef/kaynak/hesap-$surum" -xf -
(cd "$hedef/kaynak" && dpkg-source -b "hesap-$surum") >"$hedef/dpkg-source.log" 2>&1 ||
  { cat "$hedef/dpkg-source.log"; exit 1; }
dsc=$hedef/kaynak/hesap_$surum.dsc

# One build in its own folder; its log must show it made as sbuild's user, and the tests run and
# passed.
derle() {
  local ad=$1
  shift
  mkdir -p "$hedef/$ad"
  if ! (cd "$hedef/$ad" && env -u DEB_BUILD_OPTIONS -u DEB_BUILD_PROFILES -u MAKEFLAGS \
    sbuild --chroot-mode=unshare --chroot="$tarball" --dist="$dagitim" --arch-any --no-arch-all \
    --no-run-lintian --no-run-piuparts --no-run-autopkgtest --nolog --jobs="$(nproc)" "$@" "$dsc" </dev/null) \
    >"$hedef/$ad.log" 2>&1; then
    grep -E -B2 -A12 '\*\*\*Failed|\*\*\*Timeout|tests failed' "$hedef/$ad.log" | tail -n 60
    tail -n 15 "$hedef/$ad.log"
    echo "sbuild ($ad) failed; its log: $hedef/$ad.log" >&2
    exit 1
  fi
  grep -qx 'USER=sbuild' "$hedef/$ad.log" ||
    { echo "sbuild ($ad) did not build as its own user; its log: $hedef/$ad.log" >&2; exit 1; }
  grep -qE '^100% tests passed, 0 tests failed out of [0-9]+' "$hedef/$ad.log" ||
    { echo "sbuild ($ad) ran no tests; its log: $hedef/$ad.log" >&2; exit 1; }
}
# As a build daemon builds: as sbuild's own user in the chroot, whoever runs this (root, in CI).
printf '$build_user = "sbuild";\n1;\n' >"$hedef/sbuildrc"
SBUILD_CONFIG=$hedef/sbuildrc derle temiz
# eatmydata before dpkg-buildpackage: every process of the build, the tests included, runs with
# its library in LD_PRELOAD.
printf '$build_user = "sbuild";\n$build_env_cmnd = "eatmydata";\n1;\n' >"$hedef/eatmydata.sbuildrc"
SBUILD_CONFIG=$hedef/eatmydata.sbuildrc derle eatmydata --add-depends=eatmydata
grep -q 'eatmydata dpkg-buildpackage' "$hedef/eatmydata.log" ||
  { echo "the build did not run under eatmydata; its log: $hedef/eatmydata.log" >&2; exit 1; }

# debian/tests against the package just built, in a chroot of its own.
deb=$hedef/temiz/hesap_${surum}_$mimari.deb
if ! autopkgtest --setup-commands='apt-get -q update' --output-dir "$hedef/autopkgtest" \
  "$deb" "$hedef/kaynak/hesap-$surum/" -- unshare --release "$dagitim" --tarball "$tarball" \
  </dev/null >"$hedef/autopkgtest.log" 2>&1; then
  tail -n 40 "$hedef/autopkgtest.log"
  echo "autopkgtest failed; its log: $hedef/autopkgtest.log" >&2
  exit 1
fi
grep -E '^(oturum|diyalog) +' "$hedef/autopkgtest/summary"
