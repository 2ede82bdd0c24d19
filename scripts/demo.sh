#!/usr/bin/env bash
# Installs what is missing, builds, creates the embedded demo database when it is missing and
# runs the main job on it. The outputs land in ./out.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/deps.sh"
bash "$root/scripts/build.sh"
bin="${KELDO_BUILD_DIR:-$root/build}/bin"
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
echo "Analytic report:  $out/analitico.pdf"
echo "Synthetic report: $out/sintetico.pdf"
echo "Their rows:       $out/analitico.csv $out/sintetico.csv"
echo
echo "The same report in the host window (menu entry of the report; period 01/01/2024 to"
echo "30/06/2024, base date 30/06/2024, Pendentes and Compensados):"
echo "    $bin/keldo-host --db $db"
