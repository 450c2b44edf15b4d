#!/usr/bin/env python3
"""Ratios of each command to the reference ones in a hyperfine JSON export, wall time and
CPU time (user + system), with the spread: the ratio of the medians and the range of the
ratio when the runs are paired in order (25th to 75th percentile).
   bench/hyperfine-ratios.py RESULTS.json FIRST-COMMAND-NAME REFERENCE-NAME..."""
import json
import statistics
import sys


def quartiles(values):
    q = statistics.quantiles(values, n=4)
    return q[0], q[2]


results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
ours = results[sys.argv[2]]
for name in sys.argv[3:]:
    peer = results[name]
    for label, key in (("wall", "times"), ("cpu", None)):
        if key:
            a, b = ours["times"], peer["times"]
        else:
            a = [u + s for u, s in zip(ours["user_times"], ours["system_times"])] if "user_times" in ours else None
            b = [u + s for u, s in zip(peer["user_times"], peer["system_times"])] if "user_times" in peer else None
            if not a or not b:
                # This hyperfine gives the mean CPU time only: no spread to show.
                cpu = (ours["user"] + ours["system"]) / (peer["user"] + peer["system"])
                print(f"{sys.argv[2]} / {name} {label}: {cpu:.2f}x (means)")
                continue
        n = min(len(a), len(b))
        paired = [x / y for x, y in zip(a[:n], b[:n]) if y > 0]
        median = statistics.median(a) / statistics.median(b)
        low, high = quartiles(paired) if len(paired) >= 4 else (median, median)
        print(f"{sys.argv[2]} / {name} {label}: {median:.2f}x (paired runs {low:.2f}-{high:.2f})")
