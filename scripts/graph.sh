#!/usr/bin/env bash
# Renders the project's build graph (libraries, programs and the Qt modules they link) to
# docs/build-graph.png with cmake --graphviz and Graphviz's dot.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KELDO_BUILD_DIR:-$root/build}"
command -v dot >/dev/null || apt-get install -y -qq graphviz >/dev/null
mkdir -p "$build/graph" "$root/docs"
cmake -S "$root" -B "$build" --graphviz="$build/graph/keldo.dot" >/dev/null
dot -Grankdir=BT -Gnodesep=0.25 -Granksep=0.6 -Tpng "$build/graph/keldo.dot" \
    -o "$root/docs/build-graph.png.tmp"
mv "$root/docs/build-graph.png.tmp" "$root/docs/build-graph.png"
echo "$root/docs/build-graph.png"
