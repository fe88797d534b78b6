#!/usr/bin/env bash
# Whole dersova-cli processes on a generated school beside a reference that does the
# plain part of the same work, in one run: medians of RUNS runs of wall time, CPU time
# (user + system) and peak memory, and the ratios of the medians.
#   info                    beside cat of the term's files
#   backup, warm (one teacher changed since the last backup) and cold (no segment cache)
#                           beside gzip -1 of the same bytes
#   load-program --no-recalc beside resave
#   term-copy into an empty year beside cp -r of the term folder and sync
#   bench/cli_bench.sh [BUILD_DIR] [RUNS] [TEACHERS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
runs=${2:-3}
teachers=${3:-2000}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
drive=$tmp/drive
cli=("$build/dersova-cli" --drive "$drive")
export XDG_CACHE_HOME=$tmp/cache

"$build/gen_term" --drive "$drive" --teachers "$teachers" --seed 7 >/dev/null
term=$drive/Ordema/Dersova/2024
"$build/gen_companion" --drive "$drive" --teachers "$teachers" --seed 7 --from-term --applied BENCH >/dev/null
files=("$term"/*.fr2)
cat "${files[@]}" >"$tmp/content.bin"

declare -A wall cpu peak
# measure NAME COMMAND...: one run, appended to NAME's samples.
measure() {
  local name=$1
  shift
  /usr/bin/time -f "%e %U %S %M" -o "$tmp/time" "$@" >/dev/null
  read -r w u s m <"$tmp/time"
  wall[$name]+="$w "
  cpu[$name]+="$(echo "$u + $s" | bc) "
  peak[$name]+="$m "
}
median() { tr ' ' '\n' | sed '/^$/d' | sort -g | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}'; }

teacher_file=$term/teacher.fr2
size=$(stat -c %s "$teacher_file")
"${cli[@]}" backup "$tmp/first.zip" >/dev/null  # the previous close's backup
for ((i = 1; i <= runs; i++)); do
  measure cat cat "${files[@]}"
  measure info "${cli[@]}" info
  # One teacher changed since the last backup.
  printf '\x05' | dd of="$teacher_file" bs=1 seek=$(((i * 7777777) % size)) conv=notrunc status=none
  cat "${files[@]}" >"$tmp/content.bin"
  measure backup_warm "${cli[@]}" backup "$tmp/warm.zip"
  rm -rf "$tmp/cache.cold"
  XDG_CACHE_HOME=$tmp/cache.cold measure backup_cold "${cli[@]}" backup "$tmp/cold.zip"
  measure gzip1 sh -c "gzip -1 -c '$tmp/content.bin' > '$tmp/content.gz'"
  measure resave "${cli[@]}" resave
  measure load_program "${cli[@]}" load-program "$term/BENCH.rar" --week 8 --no-recalc
  year=$((2030 + i))
  "${cli[@]}" term-add "$year" >/dev/null
  "${cli[@]}" term-open "$year" >/dev/null
  measure term_copy "${cli[@]}" term-copy 2024 --yes
  "${cli[@]}" term-open 2024 >/dev/null
  rm -rf "$drive/Ordema/Dersova/$year" "$tmp/copy"
  measure cp_sync sh -c "cp -r '$term' '$tmp/copy' && sync"
  rm -rf "$tmp/copy"
done

printf '%-14s %10s %10s %12s\n' measure "wall s" "cpu s" "peak MB"
for n in cat info backup_warm backup_cold gzip1 resave load_program cp_sync term_copy; do
  printf '%-14s %10s %10s %12s\n' "$n" "$(echo "${wall[$n]}" | median)" "$(echo "${cpu[$n]}" | median)" \
    "$(echo "$(echo "${peak[$n]}" | median) / 1024" | bc)"
done
ratio() {
  local a b
  a=$(echo "${wall[$1]}" | median)
  b=$(echo "${wall[$2]}" | median)
  local ca cb
  ca=$(echo "${cpu[$1]}" | median)
  cb=$(echo "${cpu[$2]}" | median)
  local c=n/a
  [ "$(echo "$cb > 0" | bc)" = 1 ] && c=$(printf '%.2f' "$(echo "scale=4; $ca / $cb" | bc)")
  printf '%-28s wall %6.2f   cpu %6s\n' "$1 / $2" "$(echo "scale=4; $a / $b" | bc)" "$c"
}
ratio info cat
ratio backup_warm gzip1
ratio backup_cold gzip1
ratio load_program resave
ratio term_copy cp_sync
