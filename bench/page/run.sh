#!/usr/bin/env bash
# Page start with 200 registered projects: time from navigation to the drawn project list,
# beside a static page holding the same 200 cards (the floor), in one Chromium run; and
# the page module's size, raw and Brotli-compressed. usage: bench/page/run.sh [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
cmake --build "$build" --target devserver >/dev/null
TARNWICK_DEVSERVER="$build/tools/devserver/devserver" TARNWICK_PAGE_DIR="$build/page" \
  node "$here/page_bench.mjs"
