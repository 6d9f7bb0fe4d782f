#!/usr/bin/env python3
"""The instructions a status request costs the module itself on its worker thread.

Reads the per-thread files of one callgrind run of request_driver and counts, on the thread that
ran the status command, what the module owns: the instructions of its own code, wherever it was
called from, plus every call that leaves the plug-in for the framework core (the values it makes)
or the C and C++ libraries (its allocations, locks and copies), counted with all they call. Calls
into the stand-ins of the runtime's side (runtime API, simulated runtime, system source,
foundation, conversion toolkit, trace library) and into the client are not the module's: the
platform answers them. A call from the framework core or a library back into the module inside
one of the module's own calls (a variant's clear releasing the module's array object) is taken
out once, so nothing counts twice.

Usage: owned_instructions.py REQUESTS LIMIT FILE... [--top N]
Exit status 1 when the figure is above LIMIT (0: no limit) and 2 when it cannot be measured: no
thread ran the status command, or the module's code was never seen on it.
"""
import argparse
import collections
import os
import re
import sys

MODULE = "libvcs_connection_source"
WORKER_FUNCTION = "HmiGfx::CConnectionStatusCommand::Execute()"
ALLOCATOR = re.compile(r"^(operator new|operator delete|malloc|free|_int_free|_int_malloc|cfree|calloc|realloc)\b")


def kind_of(obj):
    """module, values, library (C and C++ libraries, the loader), or other (stand-ins, the client)."""
    base = os.path.basename(obj)
    if base.startswith(MODULE):
        return "module"
    if base.startswith("libcf_core"):
        return "values"
    if base.startswith(("libc.so", "libstdc++", "libm.so", "libgcc_s", "ld-linux")):
        return "library"
    return "other"


class Profile:
    """One thread's file: self cost per (object, function) and inclusive cost per call edge."""

    def __init__(self, path):
        self.self_cost = collections.Counter()
        self.calls = collections.Counter()
        names = {"ob": {}, "fn": {}}

        def name(kind, text):
            m = re.match(r"\((\d+)\)(?: (.*))?$", text)
            if not m:
                return text
            if m.group(2) is not None:
                names[kind][m.group(1)] = m.group(2)
            return names[kind].get(m.group(1), "?" + m.group(1))

        ob = fn = cob = cfn = None
        in_call = False
        with open(path) as f:
            for line in f:
                if in_call:
                    parts = line.split()
                    self.calls[((ob, fn), (cob or ob, cfn))] += int(parts[1]) if len(parts) > 1 else 0
                    in_call = False
                    cob = None
                elif line.startswith("ob="):
                    ob = name("ob", line[3:].rstrip("\n"))
                elif line.startswith("fn="):
                    fn = name("fn", line[3:].rstrip("\n"))
                    cob = None
                elif line.startswith("cob="):
                    cob = name("ob", line[4:].rstrip("\n"))
                elif line.startswith("cfn="):
                    cfn = name("fn", line[4:].rstrip("\n"))
                elif line.startswith("calls="):
                    in_call = True
                elif line[:1].isdigit() or line[:1] in "+-*":
                    parts = line.split()
                    if len(parts) > 1:
                        self.self_cost[(ob, fn)] += int(parts[1])
        self.functions = {f for (_, f) in self.self_cost} | {f for (_, f), _ in self.calls}

    def runs_status_command(self):
        return any(fn == WORKER_FUNCTION and kind_of(ob) == "module" for ob, fn in self.self_cost)

    def owned(self):
        """Owned instructions by share, and the module's calls that leave it, by callee."""
        shares = collections.Counter()
        leaving = collections.Counter()
        for (ob, fn), cost in self.self_cost.items():
            if kind_of(ob) == "module":
                shares["its own code"] += cost
        called_from_module = set()
        for ((cob_, cfn_), (tob, tfn)), cost in self.calls.items():
            if kind_of(cob_) != "module" or kind_of(tob) == "module":
                continue
            kind = kind_of(tob)
            if kind == "values":
                shares["framework values"] += cost
            elif kind == "library":
                shares["allocations" if ALLOCATOR.match(tfn) else "C and C++ library"] += cost
            else:
                continue
            called_from_module.add((tob, tfn))
            leaving[(os.path.basename(tob), tfn)] += cost
        # Module code run inside one of the module's own calls to the core or a library has
        # been counted in that call already.
        for ((cob_, cfn_), (tob, tfn)), cost in self.calls.items():
            if kind_of(tob) == "module" and kind_of(cob_) in ("values", "library") and (cob_, cfn_) in called_from_module:
                shares["counted twice"] -= cost
        return shares, leaving


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("requests", type=int)
    parser.add_argument("limit", type=int)
    parser.add_argument("files", nargs="+")
    parser.add_argument("--naming", default="ref")
    parser.add_argument("--top", type=int, default=0)
    args = parser.parse_args()
    workers = [p for p in map(Profile, args.files) if p.runs_status_command()]
    if len(workers) != 1 or args.requests <= 0:
        print(f"cannot measure: {len(workers)} threads ran {WORKER_FUNCTION} (one expected)")
        return 2
    shares, leaving = workers[0].owned()
    if shares["its own code"] == 0:
        print("cannot measure: no instruction of the module was counted on the worker")
        return 2
    total = sum(shares.values()) // args.requests
    detail = ", ".join(f"{k} {v // args.requests}" for k, v in shares.most_common() if v)
    print(f"module-owned per request by {args.naming}: {total} instructions ({detail})")
    for (obj, fn), cost in leaving.most_common(args.top):
        print(f"  {cost // args.requests:6d}  {obj}: {fn[:110]}")
    if args.limit > 0 and total > args.limit:
        print(f"the module-owned instructions per request are above the limit of {args.limit}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
