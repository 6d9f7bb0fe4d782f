#!/usr/bin/env python3
"""Prints the module / floor table from one run of vcs_bench (JSON with median aggregates)."""
import json
import re
import os
import sys


def load(path):
    with open(path) as f:
        data = json.load(f)
    medians = {}
    for b in data["benchmarks"]:
        if b.get("aggregate_name", "median") != "median":
            continue
        name = re.sub(r"/iterations:\d+|/repeats:\d+|/real_time", "", b.get("run_name", b["name"]))
        medians[name] = b
    return data.get("context", {}), medians


def ns(b):  # time per iteration in ns
    scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[b.get("time_unit", "ns")]
    return b["real_time"] * scale


def per_row(b, rows):
    return ns(b) / rows


# (figure, module benchmark, floor benchmark, value, better, goal)
#   value: "time" ns per iteration, "rate" items/s, "cpu" process CPU ns per request,
#          "row:N" ns per row of N rows, "growth" (ns/row at 100000) / (ns/row at 1000)
#   better: "low" (ratio <= goal) or "high" (ratio >= goal)
ROWS = [
    ("status, 1 item by REF (4-hop floor)", "BM_ModuleStatus/by_name:0/items:1", "BM_FloorRequest/hops:4", "time", "low", 1.15),
    ("status, 10 items by REF (4-hop floor)", "BM_ModuleStatus/by_name:0/items:10", "BM_FloorRequest/hops:4", "time", "low", None),
    ("status, 1 item by name (6-hop floor)", "BM_ModuleStatus/by_name:1/items:1", "BM_FloorRequest/hops:6", "time", "low", 1.15),
    ("status, 10 items by name (6-hop floor)", "BM_ModuleStatus/by_name:1/items:10", "BM_FloorRequest/hops:6", "time", "low", None),
    ("CPU per request, 1 item by REF", "BM_ModuleStatus/by_name:0/items:1", "BM_FloorRequest/hops:4", "cpu", "low", 1.15),
    ("CPU per request, 1 item by name", "BM_ModuleStatus/by_name:1/items:1", "BM_FloorRequest/hops:6", "cpu", "low", 1.15),
    ("requests/s, 16 in flight by REF", "BM_ModuleThroughput/by_name:0/inflight:16", "BM_FloorThroughput/hops:4/inflight:16", "rate", "high", 0.9),
    ("requests/s, 256 in flight by REF", "BM_ModuleThroughput/by_name:0/inflight:256", "BM_FloorThroughput/hops:4/inflight:256", "rate", "high", 0.9),
    ("requests/s, 16 in flight by name", "BM_ModuleThroughput/by_name:1/inflight:16", "BM_FloorThroughput/hops:6/inflight:16", "rate", "high", 0.9),
    ("requests/s, 256 in flight by name", "BM_ModuleThroughput/by_name:1/inflight:256", "BM_FloorThroughput/hops:6/inflight:256", "rate", "high", 0.9),
    ("read answer of 1000 rows, build, per row", "BM_ModuleReadAnswerBuild/rows:1000", "BM_FloorReadAnswer/rows:1000", "row:1000", "low", None),
    ("read answer of 1000 rows with hand-over, per row", "BM_ModuleReadAnswer/rows:1000", "BM_FloorReadAnswer/rows:1000", "row:1000", "low", 1.5),
    ("read answer, ns/row at 100000 / at 1000", "BM_ModuleReadAnswer/rows:", "BM_FloorReadAnswer/rows:", "growth", "low", 1.0),
]
for form in ("level2", "level3", "level5", "wide", "precondition", "precondition_no_code"):
    ROWS.append((f"switched-off trace, {form} (mask-site floor)", f"BM_TraceOff/{form}", "BM_FloorMaskSite", "time", "low", None))


def value(medians, name, kind):
    if kind == "growth":
        big, small = medians.get(name + "100000"), medians.get(name + "1000")
        if big is None or small is None:
            return None, ""
        v = per_row(big, 100000) / per_row(small, 1000)
        return v, f"{v:.2f}"
    b = medians.get(name)
    if b is None:
        return None, ""
    if kind == "time":
        v = ns(b)
        return v, f"{v / 1000:.2f} us" if v >= 1000 else f"{v:.2f} ns"
    if kind == "rate":
        v = b["items_per_second"]
        return v, f"{v / 1000:.1f} k/s"
    if kind == "cpu":
        v = b["cpu_ns_per_req"]
        return v, f"{v / 1000:.2f} us"
    if kind.startswith("row:"):
        v = per_row(b, int(kind[4:]))
        return v, f"{v:.0f} ns"
    raise ValueError(kind)


# The worker carries one request at a time, so with many in flight a request's period (1 / rate)
# is the worker's CPU per request plus its waits for the runtime.
SHARES = [
    ("256 in flight by REF", "BM_ModuleThroughput/by_name:0/inflight:256", "BM_FloorThroughput/hops:4/inflight:256"),
    ("256 in flight by name", "BM_ModuleThroughput/by_name:1/inflight:256", "BM_FloorThroughput/hops:6/inflight:256"),
]


def print_thread_shares(medians):
    rows = []
    for figure, module, floor in SHARES:
        for who, name in (("module", module), ("floor", floor)):
            b = medians.get(name)
            if b is None or not b.get("items_per_second") or "worker_cpu_ns_per_req" not in b:
                continue
            period = 1e9 / b["items_per_second"]
            worker, runtime = b["worker_cpu_ns_per_req"], b["runtime_cpu_ns_per_req"]
            rows.append(f"| {figure}, {who} | {period / 1000:.2f} us | {worker / 1000:.2f} us | "
                        f"{(period - worker) / 1000:.2f} us | {runtime / 1000:.2f} us |")
    if rows:
        print()
        print("| per request | period (1 / rate) | worker CPU | worker waiting | runtime threads' CPU |")
        print("|---|---|---|---|---|")
        print("\n".join(rows))


def main():
    context, medians = load(sys.argv[1])
    reps = max((b.get("repetitions", 1) for b in medians.values()), default="?")
    print(f"nproc {os.cpu_count()}, load average {os.getloadavg()[0]:.1f} ({context.get('num_cpus', '?')} CPUs seen by the run), "
          f"medians of {reps} repetitions, random interleaving")
    print()
    print("| figure | module | floor | module / floor | goal |")
    print("|---|---|---|---|---|")
    for figure, module, floor, kind, better, goal in ROWS:
        mv, mt = value(medians, module, kind)
        fv, ft = value(medians, floor, kind)
        if mv is None or fv is None or fv == 0:
            continue
        ratio = mv / fv
        if goal is None:
            verdict = ""
        else:
            met = ratio <= goal if better == "low" else ratio >= goal
            verdict = f"{'<=' if better == 'low' else '>='} {goal:g} {'met' if met else 'NOT met'}"
        print(f"| {figure} | {mt} | {ft} | {ratio:.2f}x | {verdict} |")
    seq = medians.get("BM_ModuleStatus/by_name:0/items:1")
    if seq is not None and "cpu_per_wall" in seq:
        floor = medians.get("BM_FloorRequest/hops:4", {}).get("cpu_per_wall", 0)
        print(f"| process CPU / wall, sequential requests by REF | {seq['cpu_per_wall']:.2f} | {floor:.2f} | | |")
    print_thread_shares(medians)
    scale = sorted(n for n in medians if n.startswith("BM_Scale"))
    if scale:
        print()
        print("| scale benchmark | 1k | 10k | 100k | 100k / 10k |")
        print("|---|---|---|---|---|")
        groups = {}
        for n in scale:
            base, _, size = n.rpartition("/connections:")
            groups.setdefault(base, {})[int(size)] = ns(medians[n])
        for base, sizes in groups.items():
            cells = [f"{sizes[s] / 1e6:.1f} ms" if s in sizes else "" for s in (1000, 10000, 100000)]
            growth = f"{sizes[100000] / sizes[10000]:.1f}x" if 100000 in sizes and 10000 in sizes else ""
            print(f"| {base.replace('BM_Scale', '')} | {' | '.join(cells)} | {growth} |")


if __name__ == "__main__":
    main()
