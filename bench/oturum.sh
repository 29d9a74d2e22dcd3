#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A scripted session of 100,000 requests (+ - * / on whole numbers, and small powers) read from a
# file, the answers written to a pipe.  Times, in turns: hesap; awk doing the same dialogue; and
# hesap_tamponlu, the same program flushing only at the end, which is the floor the C library's
# own conversions set.  Prints each one's median and its ratio to the floor.  Given a Windows
# build's hesap.exe, it also times that under Wine, its own floor (bench/hesap_tamponlu.exe of the
# same build) under Wine, and this build's hesap, on the same requests from the file and through
# a pipe, and prints two ratios: hesap.exe to the Linux hesap, and hesap.exe to its floor, which
# is what its flushing costs over its C library's conversions (Wine's start included, in the
# Wine prefix beside the exe unless WINEPREFIX is set).
#
#   bench/oturum.sh [BUILD_DIR] [ROUNDS] [HESAP_EXE] [REQUESTS]
#     (builds configured with -DHESAP_OLCUM=ON; default build, 7, no Windows case, 100000)
set -euo pipefail

kok=$(cd "$(dirname "$0")/.." && pwd)
derleme=$(realpath "${1:-$kok/build}")
tur=${2:-7}
exe=${3:+$(realpath "$3")}
istek=${4:-100000}
for program in hesap bench/hesap_tamponlu; do
  [ -x "$derleme/$program" ] || { echo "$derleme/$program not found: cmake -DHESAP_OLCUM=ON, then build" >&2; exit 2; }
done

gecici=$(mktemp -d)
bekleyen='' kendi_onek=''
son() {
  if [ -n "$bekleyen" ]; then
    exec 3>&- # its end of input
    wait "$bekleyen" || true
  fi
  if [ -n "$kendi_onek" ]; then
    wineserver -k 2>/dev/null || true
  fi
  rm -rf "$gecici"
}
trap son EXIT
if [ -n "$exe" ]; then
  taban_exe=$(dirname "$exe")/bench/hesap_tamponlu.exe
  [ -f "$taban_exe" ] || { echo "$taban_exe not found: the Windows build with -DHESAP_OLCUM=ON, then build" >&2; exit 2; }
  wine=$(command -v wine64 || command -v wine) || { echo "Wine not found" >&2; exit 2; }
  export WINEDEBUG=-all WINEDLLOVERRIDES=winemenubuilder.exe=d
  if [ -z "${WINEPREFIX:-}" ]; then
    # our own prefix, whose server is ours to stop at the end
    export WINEPREFIX=$(dirname "$exe")/wine
    kendi_onek=1
  fi
  # Wine's first start sets up its prefix.  A run that begins while the last one's Wine session
  # shuts down waits a second for it, so a program waiting on a pipe holds the session open until
  # the end.
  "$wine" "$exe" </dev/null >/dev/null
  mkfifo "$gecici/bekle"
  "$wine" "$exe" <"$gecici/bekle" >/dev/null &
  bekleyen=$!
  exec 3>"$gecici/bekle"
fi
girdi=$gecici/istekler.txt
awk -v n="$istek" 'BEGIN {
  srand(1)
  for (i = 0; i < n; i++) {
    islem = substr("+-*/u", int(rand() * 5) + 1, 1)
    if (islem == "u")
      printf "u %d %d\n", int(rand() * 9) + 1, int(rand() * 9)
    else
      printf "%s %d %d\n", islem, int(rand() * 1999) - 999, int(rand() * 999) + 1
  }
  print "e"
}' >"$girdi"

# The same prompts and answers, in awk's double precision, under the program's own banner.
baslik=$("$derleme/hesap" </dev/null | head -n 1)
cat >"$gecici/hesap.awk" <<'EOF'
BEGIN { printf "%s\n", baslik }
{
  printf "\nYapmak istediğiniz İşlemi Girin.(Çıkış için:E,Yardım İçin:H) \n"
  if ($1 == "e") exit
  if ($1 == "u") {
    printf "Sayıyı Girin. \nÜssü Girin. \n"
    r = $2
    for (k = 1; k < $3; k++) r *= $2
    printf "\n Cevap: %g", r
    next
  }
  printf "1.Sayıyı Girin. \n2.Sayıyı Girin. \n"
  if ($1 == "/") printf "\n Cevap: %.2f", $2 / $3
  else if ($1 == "+") printf "\n Cevap: %g", $2 + $3
  else if ($1 == "-") printf "\n Cevap: %g", $2 - $3
  else printf "\n Cevap: %g", $2 * $3
}
EOF

sure() {
  local bas son
  bas=$(date +%s.%N)
  "$@" <"$girdi" | cat >/dev/null
  son=$(date +%s.%N)
  awk -v a="$bas" -v b="$son" 'BEGIN { printf "%.4f\n", b - a }'
}
# the same, the requests coming through a pipe
boru_sure() {
  local bas son
  bas=$(date +%s.%N)
  cat "$girdi" | "$@" | cat >/dev/null
  son=$(date +%s.%N)
  awk -v a="$bas" -v b="$son" 'BEGIN { printf "%.4f\n", b - a }'
}
for ((i = 0; i < tur; i++)); do
  sure "$derleme/hesap" >>"$gecici/hesap"
  sure awk -v baslik="$baslik" -f "$gecici/hesap.awk" >>"$gecici/awk"
  sure "$derleme/bench/hesap_tamponlu" >>"$gecici/taban"
  if [ -n "$exe" ]; then
    sure "$wine" "$exe" >>"$gecici/win_dosya"
    sure "$wine" "$taban_exe" >>"$gecici/wintaban_dosya"
    boru_sure "$wine" "$exe" >>"$gecici/win_boru"
    boru_sure "$wine" "$taban_exe" >>"$gecici/wintaban_boru"
    boru_sure "$derleme/hesap" >>"$gecici/hesap_boru"
  fi
done

ortanca() { sort -n "$1" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
taban=$(ortanca "$gecici/taban")
printf '%-28s %10s %8s\n' "$istek requests, $tur rounds" "median s" "ratio"
for ad in taban hesap awk; do
  case $ad in
    taban) etiket="floor (flush only at end)" ;;
    hesap) etiket="hesap" ;;
    awk) etiket="awk ($(readlink -f "$(command -v awk)" | xargs basename))" ;;
  esac
  m=$(ortanca "$gecici/$ad")
  printf '%-28s %10s %8s\n' "$etiket" "$m" "$(awk -v a="$m" -v b="$taban" 'BEGIN { printf "%.2f", a / b }')"
done
if [ -n "$exe" ]; then
  printf '%-28s %10s %10s %8s\n' "hesap.exe under Wine" "Windows s" "Linux s" "ratio"
  for yol in dosya boru; do
    w=$(ortanca "$gecici/win_$yol")
    if [ $yol = dosya ]; then
      l=$(ortanca "$gecici/hesap") etiket="from the file"
    else
      l=$(ortanca "$gecici/hesap_boru") etiket="through a pipe"
    fi
    printf '%-28s %10s %10s %8s\n' "$etiket" "$w" "$l" "$(awk -v a="$w" -v b="$l" 'BEGIN { printf "%.2f", a / b }')"
  done
  printf '%-28s %10s %10s %8s\n' "hesap.exe against its floor" "Windows s" "floor s" "ratio"
  for yol in dosya boru; do
    w=$(ortanca "$gecici/win_$yol")
    t=$(ortanca "$gecici/wintaban_$yol")
    etiket="from the file"
    [ $yol = dosya ] || etiket="through a pipe"
    printf '%-28s %10s %10s %8s\n' "$etiket" "$w" "$t" "$(awk -v a="$w" -v b="$t" 'BEGIN { printf "%.2f", a / b }')"
  done
fi
