#!/usr/bin/env bash
# The monthly timesheet workbook of 500 teachers × 35 days: Dersova's writer
# (engine values → sheet → .xlsx) beside exceljs writing the same cells, merges
# and styles, in one run. Prints both and the ratio (below 1: Dersova is faster).
#   bench/workbook_bench.sh [BUILD_DIR] [RUNS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
runs=${2:-5}
(cd "$here/exceljs" && npm ci --no-audit --no-fund --silent)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cpp=$("$build/workbook_bench" --teachers 500 --days 35 --runs "$runs" --cells "$tmp/cells.json" --out "$tmp")
js=$(node "$here/exceljs/write_same.js" "$tmp/cells.json" "$tmp/exceljs.xlsx" "$runs")
echo "dersova: $cpp"
echo "exceljs: $js"
node -e '
const c = JSON.parse(process.argv[1]), j = JSON.parse(process.argv[2]);
console.log(`ratio (dersova build+save / exceljs write): ${(c.total_s / j.total_s).toFixed(3)}`);
console.log(`ratio (dersova save only / exceljs write): ${(c.save_s / j.total_s).toFixed(3)}`);
console.log(`workbook memory: dersova +${((c.peak_kb - c.peak_kb_before_workbook) / 1024).toFixed(1)} MB over the loaded school, exceljs peak ${(j.peak_kb / 1024).toFixed(1)} MB`);
' "$cpp" "$js"
