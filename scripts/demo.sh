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
# The Brazilian number and date formats, whatever the machine's locale.
export LC_ALL=C.UTF-8 LANG=pt_BR.UTF-8 LC_NUMERIC=pt_BR.UTF-8
if [ -x "$bin/keldo-report" ]; then
    "$bin/keldo-report" --db "$db" --analitico --data-inicial 01/01/2024 --data-final 31/12/2024 \
        --data-base 31/12/2024 --pendentes --compensados --output "$out/relatorio.csv"
    echo "Report rows written to $out/relatorio.csv"
    column -s, -t < "$out/relatorio.csv" | head -n 40
else
    "$bin/keldo-sql" --db "$db" "select count(*) ADIANTAMENTOS from KELDO_FIN.ADIANTAMENTO_FORNECEDOR"
fi
