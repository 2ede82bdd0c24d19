#!/usr/bin/env bash
# Installs what is missing for building and running the programs, builds the programs the demo
# runs (no tests, benchmarks or fuzz targets), creates the embedded demo database when it is
# missing and runs the main job on it. The outputs land in ./out; the time of each stage is
# printed at the end.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KELDO_BUILD_DIR:-$root/build}"
source "$root/scripts/stages.sh"
trap stage_times EXIT

stage Packages
bash "$root/scripts/deps.sh" build
stage Build
# scripts/test.sh switches the tests, benchmarks and fuzz targets on again in the same folder;
# what is built here is not built twice. A new build folder compiles in unity batches
# (scripts/build.sh).
bash "$root/scripts/build.sh" --unity-when-new -DKELDO_BUILD_TESTS=OFF -DKELDO_BUILD_BENCH=OFF \
    -DKELDO_BUILD_FUZZ=OFF --target keldo-demo-db --target keldo-report --target keldo-host
stage Run

bin="$build/bin"
out="$root/out"
mkdir -p "$out"
db="$out/demo.db"
if [ ! -f "$db" ]; then
    "$bin/keldo-demo-db" --output "$db"
fi
# The demo data set lies in the first half of 2024.
period=(--data-inicial 01/01/2024 --data-final 30/06/2024 --data-base 30/06/2024
        --pendentes --compensados)
"$bin/keldo-report" --db "$db" --analitico "${period[@]}" --output "$out/analitico.pdf"
"$bin/keldo-report" --db "$db" --sintetico "${period[@]}" --output "$out/sintetico.pdf"
"$bin/keldo-report" --db "$db" --analitico "${period[@]}" --output "$out/analitico.csv"
"$bin/keldo-report" --db "$db" --sintetico "${period[@]}" --output "$out/sintetico.csv"
trap - EXIT
stage_times

echo
echo "Analytic report:  $out/analitico.pdf"
echo "Synthetic report: $out/sintetico.pdf"
echo "Their rows:       $out/analitico.csv $out/sintetico.csv"
echo
echo "The same report in the host window (menu entry of the report; period 01/01/2024 to"
echo "30/06/2024, base date 30/06/2024, Pendentes and Compensados):"
echo "    $bin/keldo-host --db $db"
