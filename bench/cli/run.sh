#!/usr/bin/env bash
# tarnwick-cli run of a project of 100 saved GET requests, as a whole process, beside a
# shell loop of 100 curl commands sending the same requests, against one loopback server
# in one run. Reports wall time and peak memory of each.
# usage: bench/cli/run.sh [BUILD_DIR] [ROUNDS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
rounds=${2:-15}
# shellcheck source=../http/loopback_server.sh
source "$here/../http/loopback_server.sh"

cli="$build/tools/tarnwick-cli/tarnwick-cli"
mkdir "$work/project"
for i in $(seq -w 1 100); do
  echo "curl '$origin/small?request=$i'" | "$cli" import-curl "$work/project" "Request $i" >/dev/null
done

python3 "$here/compare.py" "$build/bench/cli/peak_rss" "$cli" "$work/project" "$origin" "$rounds"
