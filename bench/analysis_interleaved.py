#!/usr/bin/env python3
"""Two builds of bench_analysis_bench and statwalk timed in turn, run after run, on the same tree.

hyperfine runs all the runs of one command before the next command, so on a shared machine a change of
load between two commands shows as a difference between them; here every round runs each command once,
and the medians are compared.

  bench/analysis_interleaved.py TREE NEW_BENCH OLD_BENCH STATWALK [RUNS [PREFIX...]]

PREFIX: a command the runs start under, e.g. taskset -c 0,1 (statwalk then runs 2 threads, else one a
core but one, as the analysis reads). The second analyses start from stored files made by each build
before about 300 files of the tree are re-dated. The tree's files are touched: use a tree of its own.
"""
import os
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def main():
    if len(sys.argv) < 5:
        sys.exit(__doc__)
    tree, new, old, walk = sys.argv[1:5]
    runs = int(sys.argv[5]) if len(sys.argv) > 5 else 10
    prefix = sys.argv[6:]
    cores = len(os.sched_getaffinity(0))
    threads = "2" if prefix else str(cores if cores <= 2 else min(cores - 1, 32))
    builds = (("new", new), ("old", old))
    times = {}
    processor = {}  # user and system time: steadier than the elapsed time on a shared machine
    with tempfile.TemporaryDirectory() as work:
        for name, bench in builds:
            before = os.path.join(work, "before-" + name)
            os.makedirs(before)
            subprocess.run([bench, tree, before], stdout=subprocess.DEVNULL, check=True)
        found = subprocess.run(["find", tree, "-xdev", "-type", "f"], capture_output=True, text=True).stdout
        for path in found.splitlines()[5::1500][:300]:
            os.utime(path)

        def timed(label, command):
            os.sync()  # the copies made for a run are not written out during the next
            before = resource.getrusage(resource.RUSAGE_CHILDREN)
            start = time.perf_counter()
            subprocess.run(prefix + command, stdout=subprocess.DEVNULL, check=True)
            times.setdefault(label, []).append(time.perf_counter() - start)
            after = resource.getrusage(resource.RUSAGE_CHILDREN)
            used = after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime
            processor.setdefault(label, []).append(used)

        for _ in range(runs):
            for name, bench in builds:
                first = os.path.join(work, "first-" + name)
                shutil.rmtree(first, ignore_errors=True)
                os.makedirs(first)
                timed("first " + name, [bench, tree, first])
                second = os.path.join(work, "second-" + name)
                shutil.rmtree(second, ignore_errors=True)
                shutil.copytree(os.path.join(work, "before-" + name), second)
                timed("second " + name, [bench, tree, second])
            timed("statwalk", [walk, tree, threads])
    base = statistics.median(times["statwalk"])
    processorBase = statistics.median(processor["statwalk"])
    where = " ".join(prefix) or "all cores"
    for label, values in times.items():
        print(f"{where:14} {label:10} median {statistics.median(values):.3f} s  "
              f"mean {statistics.mean(values):.3f} +- {statistics.stdev(values):.3f}  "
              f"{statistics.median(values) / base:.2f} x statwalk  "
              f"processor {statistics.median(processor[label]):.3f} s "
              f"{statistics.median(processor[label]) / processorBase:.2f} x")


if __name__ == "__main__":
    main()
