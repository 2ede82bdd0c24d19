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
if [ -x "$bin/keldo-report" ]; then
    # The demo data set lies in the first half of 2024.
    period=(--data-inicial 01/01/2024 --data-final 30/06/2024 --data-base 30/06/2024
            --pendentes --compensados)
    "$bin/keldo-report" --db "$db" --analitico "${period[@]}" --output "$out/analitico.csv"
    "$bin/keldo-report" --db "$db" --sintetico "${period[@]}" --output "$out/sintetico.csv"
    echo "Analytic report rows: $out/analitico.csv"
    cut -d, -f1,15-18,21-22 "$out/analitico.csv"
    echo
    echo "Synthetic report rows: $out/sintetico.csv"
    cut -d, -f1,10-14 "$out/sintetico.csv"
else
    "$bin/keldo-sql" --db "$db" "select count(*) ADIANTAMENTOS from KELDO_FIN.ADIANTAMENTO_FORNECEDOR"
fi
