#!/usr/bin/env bash
# Response view benchmark in headless Chromium: answer-to-drawn time for 1, 10 and 50 MB of
# JSON and 10 MiB of text beside the browser's JSON round trip, with the longest task; and
# the page's pretty printer (WebAssembly) against that round trip.
# Usage: bench/editor/run.sh [BUILD_DIR] [ROUNDS] [SIZES_MB] [DRAW_MB]
#   defaults: ./build, 5, 1,10,50, 1,10,50 (SIZES_MB "" or DRAW_MB 0 leaves that step out)
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${1:-$root/build}"
rounds="${2:-5}"

cmake --build "$build" --target editor_bench_module tarnwick_page devserver -j2 >/dev/null
cd "$root"
TARNWICK_DEVSERVER="$build/tools/devserver/devserver" node "$here/run.mjs" "$build/bench/editor/pretty_bench.js" \
  "$rounds" "${3-1,10,50}" "${4:-1,10,50}"
