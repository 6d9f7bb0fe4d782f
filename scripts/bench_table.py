#!/usr/bin/env python3
"""Prints the tables of one scripts/bench run: the goals with this run's figures beside those at
the start, the paired A/B ratios on one core and on three, the notification storm, and the
module / floor table of vcs_bench (JSON with median aggregates)."""
import argparse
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
        name = re.sub(r"/iterations:\d+|/repeats:\d+|/real_time|/manual_time", "", b.get("run_name", b["name"]))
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


# The figures when this work began (main at fface98), beside this run's and the goal.
START = {
    "owned_ref": "9 039", "owned_name": "11 369", "allocations": "31",
    "inflight256": "1.36", "sequential": "1.3", "read_answer1000": "1.52", "storm": "not measured",
}


def load_paired(path):
    if not path or not os.path.exists(path):
        return None
    with open(path) as f:
        return json.load(f)


def paired_figure(run, name):
    if run is None:
        return None
    return next((f for f in run["figures"] if f["name"] == name and not f.get("failed")), None)


def spread(figure):
    if figure is None:
        return "not run"
    return f"{figure['median']:.2f} ({figure['q1']:.2f} to {figure['q3']:.2f})"


def read_number(path, pattern):
    if not path or not os.path.exists(path):
        return None
    with open(path) as f:
        m = re.search(pattern, f.read())
    return float(m.group(1)) if m else None


def verdict(value, goal):
    if value is None:
        return "not measured"
    return "met" if value <= goal else "NOT met"


def print_goals(args, one, three):
    owned_ref = read_number(args.owned_ref, r"module-owned per request by ref: (\d+)")
    owned_name = read_number(args.owned_name, r"module-owned per request by name: (\d+)")
    allocations = read_number(args.allocations, r"  module: ([0-9.]+)")
    rows = [
        ("worker instructions per 1-item status by REF owned by the module (callgrind)", START["owned_ref"],
         f"{owned_ref:.0f}" if owned_ref is not None else "not measured", "<= 4 500", verdict(owned_ref, 4500)),
        ("same, by name", START["owned_name"], f"{owned_name:.0f}" if owned_name is not None else "not measured",
         "<= 5 800", verdict(owned_name, 5800)),
        ("allocations per 1-item status request, module", START["allocations"],
         f"{allocations:.0f}" if allocations is not None else "not measured", "<= 16", verdict(allocations, 16)),
    ]
    for key, figure, goal in (("inflight256", "paired A/B on 1 core, 256 in flight by REF, module / floor", 1.15),
                              ("sequential", "paired A/B on 1 core, sequential by REF, module / floor", 1.10),
                              ("read_answer1000", "read answer of 1 000 rows with hand-over / floor (paired, 1 core)", 1.3)):
        f = paired_figure(one, key)
        rows.append((figure, START[key], spread(f), f"<= {goal:g}", verdict(f and f["median"], goal)))
    for clients in (1, 10):
        f = paired_figure(one, f"storm{clients}")
        rows.append((f"notification storm, {clients} client{'s' if clients > 1 else ''}, until the last notification"
                     " / floor (paired, 1 core)", START["storm"], spread(f), "<= 1.2", verdict(f and f["median"], 1.2)))
    print("| goal | at the start | this run | goal | |")
    print("|---|---|---|---|---|")
    for row in rows:
        print("| " + " | ".join(row) + " |")


def print_paired(one, three):
    runs = [(r, label) for r, label in ((one, "1 core"), (three, "3 cores")) if r is not None]
    if not runs:
        return
    print()
    print(f"Paired A/B: module and floor bursts back to back in random order, median ratio (middle half); "
          f"{runs[0][0]['pairs']} pairs each")
    print()
    print("| figure | " + " | ".join(f"{label} (CPU {r['cores']})" for r, label in runs) + " | floor's own period |")
    print("|---|" + "---|" * len(runs) + "---|")
    units = {"sequential": ("request", 1e6, "us"), "sequential_by_name": ("request", 1e6, "us"),
             "inflight256": ("request", 1e6, "us"), "read_answer1000": ("row", 1e9, "ns"),
             "storm1": ("storm", 1e3, "ms"), "storm10": ("storm", 1e3, "ms")}
    names = {"sequential": "sequential, 1 item by REF (4-hop floor)",
             "sequential_by_name": "sequential, 1 item by name (6-hop floor)",
             "inflight256": "256 in flight by REF (4-hop floor)",
             "read_answer1000": "read answer of 1 000 rows with hand-over",
             "storm1": "storm, 1 client: until the last notification",
             "storm10": "storm, 10 clients: until the last notification"}
    for key, title in names.items():
        cells, periods = [], []
        for r, label in runs:
            f = paired_figure(r, key)
            cells.append(spread(f))
            if f is not None:
                unit, scale, text = units[key]
                periods.append(f"{label}: {f['floor_median'] * scale:.2f} {text} per {unit}")
        print(f"| {title} | " + " | ".join(cells) + f" | {'; '.join(periods)} |")
    print()
    print("| notification storm (10 000 items, 1 000 change and back) | " +
          " | ".join(f"{label}" for _, label in runs) + " |")
    print("|---|" + "---|" * len(runs))
    for clients in (1, 10):
        fs = [paired_figure(r, f"storm{clients}") for r, _ in runs]
        if any(f is None for f in fs):
            continue
        def cells(fmt):
            return " | ".join(fmt(f) for f in fs)
        print(f"| {clients} client(s): changes made in, module's / floor's side | " + cells(lambda f: f"{f['change_seconds'] * 1e3:.2f} / {f['floor_change_seconds'] * 1e3:.2f} ms") + " |")
        print(f"| {clients} client(s): until the last notification, module, earliest / latest client | " +
              cells(lambda f: f"{f['module_first_client_seconds'] * 1e3:.2f} / {f['module_median'] * 1e3:.2f} ms") + " |")
        print(f"| {clients} client(s): CPU per notified row, module / floor | " +
              cells(lambda f: f"{f['module_cpu_ns_per_row'] / 1e3:.2f} / {f['floor_cpu_ns_per_row'] / 1e3:.2f} us") + " |")
        print(f"| {clients} client(s): rows expected / received, both sides (lost or coalesced) | " +
              cells(lambda f: f"{f['expected_rows']} / {f['received_rows']} ({f['expected_rows'] - f['received_rows']})") + " |")
        print(f"| {clients} client(s): heap per subscribed item, module / floor | " +
              cells(lambda f: f"{f['module_bytes_per_item']:.0f} / {f['floor_bytes_per_item']:.0f} bytes") + " |")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("bench_json")
    parser.add_argument("--paired-one")
    parser.add_argument("--paired-three")
    parser.add_argument("--owned-ref")
    parser.add_argument("--owned-name")
    parser.add_argument("--allocations")
    args = parser.parse_args()
    one, three = load_paired(args.paired_one), load_paired(args.paired_three)
    print_goals(args, one, three)
    print_paired(one, three)
    print()
    if not os.path.exists(args.bench_json):
        return
    context, medians = load(args.bench_json)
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
