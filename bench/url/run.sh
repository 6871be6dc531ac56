#!/usr/bin/env bash
# URL parsing: our parser against Node's built-in URL on the same inputs, in one run.
# Usage: bench/url/run.sh [BUILD_DIR] [ROUNDS]   (BUILD_DIR defaults to ./build)
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${1:-$root/build}"
rounds="${2:-20}"
data="$root/tests/data/conformance/urltestdata.json"

cmake --build "$build" --target url_bench -j2 >/dev/null
corpus="$(mktemp -d)/url_corpus.json"
trap 'rm -rf "$(dirname "$corpus")"' EXIT
python3 "$here/make_corpus.py" "$data" "$corpus"

ours="$("$build/bench/url/url_bench" "$corpus" "$rounds")"
node_out="$(node "$here/node_url_bench.mjs" "$corpus" "$rounds")"

echo "tarnwick:"; echo "$ours" | sed 's/^/  /'
echo "node $(node --version):"; echo "$node_out" | sed 's/^/  /'
echo "(process CPU time per URL, best of $rounds rounds)"
for part in realistic conformance; do
  a="$(echo "$ours" | awk -v p="$part" '$1 == p {print $4}')"
  b="$(echo "$node_out" | awk -v p="$part" '$1 == p {print $4}')"
  awk -v p="$part" -v a="$a" -v b="$b" \
    'BEGIN { printf "%-12s tarnwick %8.1f ns/url   node %8.1f ns/url   ratio %.2fx (below 1 = faster than node)\n", p, a, b, a / b }'
done
