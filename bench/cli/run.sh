#!/usr/bin/env bash
# tarnwick-cli run of a project of 100 saved GET requests, as a whole process, beside a
# shell loop of 100 curl commands sending the same requests, against one loopback server
# in one run. Reports wall time and peak memory of each.
# usage: bench/cli/run.sh [BUILD_DIR] [ROUNDS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
rounds=${2:-15}
for variable in http_proxy HTTP_PROXY https_proxy HTTPS_PROXY all_proxy ALL_PROXY no_proxy NO_PROXY; do
  unset "$variable"
done

# The send benchmarks' server: serves until its stdin closes (descriptor 3 holds it open).
work=$(mktemp -d)
mkfifo "$work/stdin"
"$build/bench/http/http_bench_server" <"$work/stdin" >"$work/port" &
server=$!
exec 3>"$work/stdin"
cleanup() { exec 3>&-; wait "$server" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
for _ in $(seq 50); do [ -s "$work/port" ] && break; sleep 0.1; done
origin="http://127.0.0.1:$(head -n1 "$work/port")"

cli="$build/tools/tarnwick-cli/tarnwick-cli"
mkdir "$work/project"
for i in $(seq -w 1 100); do
  echo "curl '$origin/small?request=$i'" | "$cli" import-curl "$work/project" "Request $i" >/dev/null
done

python3 "$here/compare.py" "$cli" "$work/project" "$origin" "$rounds"
