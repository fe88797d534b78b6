#!/usr/bin/env bash
# The paths that do one teacher's or one screen's work, on generated schools, each beside
# its reference in the same run: medians of RUNS paired runs (wall and CPU time).
#   timesheet --teacher N        beside cat of the term's files
#   export absence-month         time per teacher at TEACHERS beside the same at 150
#   bench_puanview ViewOpen      beside RecalculateAll of the same school
#   tile_bench TileToShown       the "PUANTAJ HAZIRLAMA" tile to the shown window (offscreen),
#                                beside a bare dialog shown in the same process
#   bench/teacher_paths_bench.sh [BUILD_DIR] [RUNS] [TEACHERS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
runs=${2:-3}
teachers=${3:-2000}
small=150
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
echo "load at start: $(cut -d' ' -f1-3 /proc/loadavg)"

"$build/gen_term" --drive "$tmp/big" --teachers "$teachers" --seed 7 >/dev/null
"$build/gen_term" --drive "$tmp/small" --teachers "$small" --seed 7 >/dev/null
files=("$tmp/big/Ordema/Dersova/2024"/*.fr2)
cli=("$build/dersova-cli" --drive)

declare -A wall cpu
TIMEFORMAT='%3R %3U %3S'  # bash's own clock: milliseconds
measure() {
  local name=$1
  shift
  { time "$@" >/dev/null; } 2>"$tmp/time"
  read -r w u s < <(tail -n 1 "$tmp/time")
  wall[$name]+="$w "
  cpu[$name]+="$(echo "$u + $s" | bc) "
}
median() { tr ' ' '\n' | sed '/^$/d' | sort -g | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}'; }
m() { echo "${1}" | median; }
div() { printf '%.3f' "$(echo "scale=6; $1 / $2" | bc)"; }

for ((i = 1; i <= runs; i++)); do
  measure cat cat "${files[@]}"
  measure timesheet "${cli[@]}" "$tmp/big" timesheet --teacher $((teachers / 2 + i))
  measure absence_small "${cli[@]}" "$tmp/small" export absence-month --month 10.2024 --out "$tmp/small.xlsx"
  measure absence_big "${cli[@]}" "$tmp/big" export absence-month --month 10.2024 --out "$tmp/big.xlsx"
done

printf '%-16s %10s %10s\n' measure "wall s" "cpu s"
for n in cat timesheet absence_small absence_big; do
  printf '%-16s %10.3f %10.3f\n' "$n" "$(m "${wall[$n]}")" "$(m "${cpu[$n]}")"
done
printf '%-44s wall %7s   cpu %7s\n' "timesheet --teacher / cat" \
  "$(div "$(m "${wall[timesheet]}")" "$(m "${wall[cat]}")")" "$(div "$(m "${cpu[timesheet]}")" "$(m "${cpu[cat]}")")"
per() { echo "scale=6; $1 / $2" | bc; }
printf '%-44s wall %7s   cpu %7s\n' "absence-month per teacher, $teachers / $small" \
  "$(div "$(per "$(m "${wall[absence_big]}")" "$teachers")" "$(per "$(m "${wall[absence_small]}")" $small)")" \
  "$(div "$(per "$(m "${cpu[absence_big]}")" "$teachers")" "$(per "$(m "${cpu[absence_small]}")" $small)")"

# Benchmarks inside one process: medians of RUNS repetitions, real and CPU time in ms.
gbench() {
  "$@" --benchmark_repetitions="$runs" --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null |
    awk -F, 'NR > 1 && !/_(mean|stddev|cv)"/ {gsub(/"/, "", $1); sub(/_median$/, "", $1); print $1, $3, $4}'
}
gbench "$build/bench_puanview" --benchmark_filter='RecalculateAll|ViewOpen' >"$tmp/puan"
gbench "$build/src/app/tile_bench" --drive "$tmp/big" --benchmark_min_time=0.5 >"$tmp/tile"
cat "$tmp/puan" "$tmp/tile" | awk '{printf "%-16s %10.1f %10.1f  (ms, real / cpu)\n", $1, $2, $3}'
val() { awk -v n="$1" -v c="$2" '$1 == n {print $c}' "$tmp/puan" "$tmp/tile"; }
printf '%-44s wall %7s   cpu %7s\n' "ViewOpen / RecalculateAll" \
  "$(div "$(val BM_ViewOpen 2)" "$(val BM_RecalculateAll 2)")" "$(div "$(val BM_ViewOpen 3)" "$(val BM_RecalculateAll 3)")"
printf '%-44s wall %7s   cpu %7s\n' "TileToShown / BareDialog" \
  "$(div "$(val TileToShown 2)" "$(val BareDialog 2)")" "$(div "$(val TileToShown 3)" "$(val BareDialog 3)")"
echo "load at end: $(cut -d' ' -f1-3 /proc/loadavg)"
