#!/usr/bin/env bash
# Time from a cancel to the transfer's socket closed (goal: at most 50 ms), beside curl's
# Ctrl+C in the same run. usage: bench/cancel/run.sh [BUILD_DIR] [RUNS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
cmake --build "$build" --target cancel_bench
echo "== load average $(cut -d' ' -f1 /proc/loadavg)"
"$build/bench/cancel/cancel_bench" "${2:-30}"
