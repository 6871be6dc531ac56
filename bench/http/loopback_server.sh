# Sourced by the benchmark scripts: with $build set, starts the send benchmarks' loopback
# server without proxies in the way, and sets $work (a temporary folder, removed at exit)
# and $origin. The server serves until its stdin closes; descriptor 3 holds the FIFO open
# meanwhile.
for variable in http_proxy HTTP_PROXY https_proxy HTTPS_PROXY all_proxy ALL_PROXY no_proxy NO_PROXY; do
  unset "$variable"
done
work=$(mktemp -d)
mkfifo "$work/stdin"
"$build/bench/http/http_bench_server" <"$work/stdin" >"$work/port" &
server=$!
exec 3>"$work/stdin"
cleanup() { exec 3>&-; wait "$server" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
for _ in $(seq 50); do [ -s "$work/port" ] && break; sleep 0.1; done
origin="http://127.0.0.1:$(head -n1 "$work/port")"
