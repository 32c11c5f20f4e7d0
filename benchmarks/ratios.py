#!/usr/bin/env python3
"""Reads the JSON of `velkaro-bench --benchmark_format=json` (or --benchmark_out) and prints,
for every action, its median time beside the bare writes of the files it saved, at each size:
"action ms / writes ms = ratio"."""
import json
import re
import sys
from collections import defaultdict


def main(path):
    with open(path) as f:
        runs = json.load(f)["benchmarks"]
    times = defaultdict(dict)  # (kind, action, size) -> ms
    for run in runs:
        name = run.get("run_name", run["name"])
        if run.get("run_type") == "aggregate" and run.get("aggregate_name") != "median":
            continue
        m = re.match(r"(Action|Writes)/(\w+)/(\d+)x", name)
        if not m:
            continue
        ms = run["real_time"] * {"ms": 1, "us": 1e-3, "ns": 1e-6}[run["time_unit"]]
        times[(m.group(2), m.group(3))][m.group(1)] = ms
    sizes = sorted({size for _, size in times}, key=int)
    actions = []
    for action, _ in times:
        if action not in actions:
            actions.append(action)
    print("| Action | " + " | ".join(f"{s}×: action / writes" for s in sizes) + " |")
    print("|---" * (len(sizes) + 1) + "|")
    for action in actions:
        cells = []
        for size in sizes:
            t = times.get((action, size), {})
            if "Action" in t and "Writes" in t:
                cells.append(f"{t['Action']:.2f} / {t['Writes']:.2f} ms = {t['Action'] / t['Writes']:.1f}×")
            else:
                cells.append("")
        print(f"| {action} | " + " | ".join(cells) + " |")


if __name__ == "__main__":
    main(sys.argv[1])
