#!/usr/bin/env bash
# Send benchmarks, each against a bare libcurl handle in the same run, all on loopback and
# in-process (in the window every send runs in a process that is already up):
#   1. 1,000 sequential GETs: send_request vs a fresh bare libcurl handle each;
#   2. a 100 MB body: time and peak memory, send_request vs bare libcurl, then the time of
#      the command's JSON answer;
#   3. 1,000 sends of 1 MB with 1 MB answers, every other one kept in history.
# usage: bench/http/run.sh [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
# shellcheck source=loopback_server.sh
source "$here/loopback_server.sh"

echo "== in-process (load average $(cut -d' ' -f1 /proc/loadavg))"
"$build/bench/http/send_bench" sequential "$origin" 1000
"$build/bench/http/send_bench" big "$origin/big"
"$build/bench/http/history_bench" "$origin" 1000
