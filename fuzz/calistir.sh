#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A bounded fuzzing campaign on the real program: AFL++ feeds it arbitrary bytes on standard input,
# one instance under the C locale and one under a Turkish one, each for SURE seconds.  The build is
# instrumented and runs under AddressSanitizer and UndefinedBehaviorSanitizer, so a sanitizer
# report counts as a crash; an input that keeps the program busy for over a second is a hang.
# Inputs are kept to 4 KB: the work is linear in what is asked (a power may take a millisecond),
# so the time limit means something only for an input of a dialogue's size.  Prints the figures and
# fails if anything was found.
#
#   fuzz/calistir.sh SURE [KLASOR]     (KLASOR: where to build and keep the findings, default build-fuzz)
set -euo pipefail

SURE=${1:?usage: fuzz/calistir.sh SECONDS [DIRECTORY]}
kok=$(cd "$(dirname "$0")/.." && pwd)
KLASOR=$(realpath -m "${2:-$kok/build-fuzz}")

command -v afl-fuzz >/dev/null || { echo "afl-fuzz not found (Debian: apt-get install afl++)" >&2; exit 2; }

AFL_USE_ASAN=1 AFL_USE_UBSAN=1 cmake -S "$kok" -B "$KLASOR" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=afl-clang-fast++ >/dev/null
AFL_USE_ASAN=1 AFL_USE_UBSAN=1 cmake --build "$KLASOR" --target hesap >/dev/null
cmake -DDIZIN="$KLASOR/yereller" -P "$kok/tests/yereller.cmake" >/dev/null

bulgular=$KLASOR/bulgular
rm -rf "$bulgular"
export AFL_SKIP_CPUFREQ=1 AFL_I_DONT_CARE_ABOUT_MISSING_CRASHES=1 AFL_NO_UI=1
ortak=(-i "$kok/fuzz/tohumlar" -o "$bulgular" -x "$kok/fuzz/sozluk.txt" -t 1000 -m none -G 4096 -V "$SURE")
# An empty LOCPATH folder leaves the C locale; the other holds tr_TR.ISO-8859-9, which "Turkish" names.
LOCPATH=$KLASOR/yereller/bos afl-fuzz "${ortak[@]}" -M c -- "$KLASOR/hesap" >"$KLASOR/c.log" 2>&1 &
c=$!
LOCPATH=$KLASOR/yereller/iso afl-fuzz "${ortak[@]}" -S tr -- "$KLASOR/hesap" >"$KLASOR/tr.log" 2>&1 &
tr=$!
durum=0
wait "$c" || durum=$?
wait "$tr" || durum=$?
if [ "$durum" -ne 0 ]; then
  tail -20 "$KLASOR/c.log" "$KLASOR/tr.log" >&2
  exit "$durum"
fi

deger() { sed -n "s/^$2 *: //p" "$bulgular/$1/fuzzer_stats"; }
printf '%-8s %12s %8s %8s %8s\n' locale execs paths crashes hangs
bulunan=0
for ornek in c tr; do
  printf '%-8s %12s %8s %8s %8s\n' "$ornek" "$(deger $ornek execs_done)" "$(deger $ornek corpus_count)" \
    "$(deger $ornek saved_crashes)" "$(deger $ornek saved_hangs)"
  bulunan=$((bulunan + $(deger $ornek saved_crashes) + $(deger $ornek saved_hangs)))
done
if [ "$bulunan" -ne 0 ]; then
  echo "findings in $bulgular/*/crashes and $bulgular/*/hangs" >&2
  exit 1
fi
