#!/usr/bin/env python3
"""The peer: json.load + json.dump of both files, median of RUNS, in milliseconds."""
import json
import statistics
import sys
import time

folder, runs = sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 21
times = []
for _ in range(runs):
    start = time.perf_counter()
    for name in ("requests.json", "headers.json"):
        with open(f"{folder}/{name}", encoding="utf-8") as f:
            data = json.load(f)
        with open(f"{folder}/{name}.peer", "w", encoding="utf-8") as f:
            json.dump(data, f, indent=2, ensure_ascii=False)
    times.append((time.perf_counter() - start) * 1000)
print(f"python json round trip {statistics.median(times):.2f} ms")
