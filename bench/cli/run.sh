#!/usr/bin/env bash
# tarnwick-cli as a whole process beside a shell loop of curl commands sending the same
# requests, against one loopback server in one run: a project of 100 saved GETs, and one of
# 1,000 saved POSTs with 10 KB bodies (also timed for `list`, which reads the project and
# sends nothing). Reports wall time and peak memory of each.
# usage: bench/cli/run.sh [BUILD_DIR] [ROUNDS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
rounds=${2:-15}
# shellcheck source=../http/loopback_server.sh
source "$here/../http/loopback_server.sh"

cli="$build/tools/tarnwick-cli/tarnwick-cli"
mkdir "$work/gets"
for i in $(seq -w 1 100); do
  echo "curl '$origin/small?request=$i'" | "$cli" import-curl "$work/gets" "Request $i" >/dev/null
done
# 1,000 imports would rewrite a growing file 1,000 times; the project is written at once.
mkdir "$work/posts"
python3 "$here/write_posts.py" "$work/posts" "$origin" 1000 10240
head -c 10240 /dev/zero | tr '\0' 'b' >"$work/body"

python3 "$here/compare.py" "$build/bench/cli/peak_rss" "$cli" "$origin" "$rounds" "$work/gets" "$work/posts" "$work/body"
