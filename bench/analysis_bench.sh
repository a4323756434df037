#!/usr/bin/env bash
# Whole-process timing of the analysis beside statwalk, gdu and find on the same tree, warm cache, side
# by side in one hyperfine run: on all cores, then on two (taskset -c 0,1). Prints the ratios to
# statwalk and gdu and the peak memory of every command.
#
# statwalk is the least work any analysis must do (open, getdents64 and fstatat every entry, on every
# core, nothing else); it runs with as many threads as the analysis's read-ahead uses. Its source is
# STATWALK_SOURCE (environment), by default statwalk.cpp of the tools folder beside the project's
# folder; without it the baseline is left out.
#
#   bench/analysis_bench.sh [TREE [ANALYSIS_BENCH [OLD_ANALYSIS_BENCH]]]
#
# TREE: default /tmp/mura-bench-tree, made by scripts/make_bench_tree when missing. The script changes
# about 400 of its files (re-dated, grown, deleted and new files), so use a tree of its own.
# ANALYSIS_BENCH: the bench_analysis_bench program (default: the one in build/bench).
# OLD_ANALYSIS_BENCH: the same program built from an earlier commit; its two analyses then run in the
# same hyperfine runs, side by side with the new ones.
# RUNS (environment): hyperfine runs per command, default 10.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tree=${1:-/tmp/mura-bench-tree}
bench=${2:-$here/../build/bench/bench_analysis_bench}
old=${3:-}
runs=${RUNS:-10}

missing=()
for tool in gdu hyperfine taskset; do command -v "$tool" >/dev/null || missing+=("$tool"); done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" = 0 ]; then
    packages=()
    for tool in "${missing[@]}"; do [ "$tool" = taskset ] && packages+=(util-linux) || packages+=("$tool"); done
    apt-get update -qq && apt-get install -y -qq "${packages[@]}" >/dev/null
  else
    echo "analysis_bench: missing ${missing[*]}; install them or run as root" >&2
    exit 1
  fi
fi
[ -x "$bench" ] || { echo "analysis_bench: no $bench; build the target bench_analysis_bench" >&2; exit 1; }
[ -d "$tree" ] || python3 "$here/../scripts/make_bench_tree" "$tree"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The read-ahead's own default: one thread a core, but one for the analysis thread past two cores.
threads_for() {  # cores
  if [ "$1" -le 2 ]; then echo "$1"; elif [ "$1" -gt 33 ]; then echo 32; else echo $(($1 - 1)); fi
}
statwalk_source=${STATWALK_SOURCE:-$here/../../shared/tools/statwalk.cpp}
statwalk=
if [ -f "$statwalk_source" ]; then
  c++ -O2 -std=c++20 -pthread "$statwalk_source" -o "$work/statwalk"
  statwalk=$work/statwalk
else
  echo "analysis_bench: no statwalk source ($statwalk_source); the baseline is left out" >&2
fi

echo "machine: $(nproc) cores available, load average $(cut -d' ' -f1-3 /proc/loadavg)"
find "$tree" -xdev -printf '%y %s %T@ %p\n' >/dev/null  # warm the cache

# The drive files as they were before the changes: every second analysis starts from them.
mkdir "$work/before"
"$bench" "$tree" "$work/before" >/dev/null
mapfile -t files < <(find "$tree" -xdev -type f ! -name 'bench-new-*' | awk 'NR % 1000 == 0' | head -300)
for f in "${files[@]:0:100}"; do touch "$f"; done
for f in "${files[@]:100:100}"; do truncate -s +10 "$f"; done
for f in "${files[@]:200:100}"; do rm -f "$f"; done
newdir=$(dirname "${files[0]}")
for i in $(seq 100); do : >"$newdir/bench-new-$RANDOM-$i"; done

first="$bench $tree $work/first"
second="$bench $tree $work/second"
gdu="gdu -n -p -x $tree"
find="find $tree -xdev -printf '%y %s %T@ %p\n'"
# Each run starts with nothing waiting to be written: the copies of a run's prepare would otherwise be
# written out during whichever runs come after it.
fresh_first="rm -rf $work/first && mkdir $work/first && sync"
fresh_second="rm -rf $work/second && cp -r $work/before $work/second && sync"
old_args=()
if [ -n "$old" ]; then
  [ -x "$old" ] || { echo "analysis_bench: no $old" >&2; exit 1; }
  mkdir "$work/old-before"
  "$old" "$tree" "$work/old-before" >/dev/null || true
fi

# One hyperfine run for a core set; its results go to a JSON file for the ratios.
side_by_side() {  # label prefix statwalk-threads
  local label=$1 prefix=$2
  local more=()
  if [ -n "$old" ]; then
    more=(--prepare "rm -rf $work/old-first && mkdir $work/old-first && sync" -n "first analysis, old" "$prefix$old $tree $work/old-first"
          --prepare "rm -rf $work/old-second && cp -r $work/old-before $work/old-second && sync" -n "second analysis, old" "$prefix$old $tree $work/old-second")
  fi
  if [ -n "$statwalk" ]; then
    more+=(--prepare sync -n "statwalk" "$prefix$statwalk $tree $3")
  fi
  hyperfine --style basic --warmup 1 --runs "$runs" --export-json "$work/$label.json" \
    --prepare "$fresh_first" -n "first analysis" "$prefix$first" \
    --prepare "$fresh_second" -n "second analysis" "$prefix$second" \
    --prepare sync -n "gdu -n -p -x" "$prefix$gdu" --prepare sync -n "find -printf" "$prefix$find" "${more[@]}"
}
echo "== all cores"
side_by_side all "" "$(threads_for "$(nproc)")"
echo "== two cores (taskset -c 0,1)"
side_by_side two "taskset -c 0,1 " 2

eval "$fresh_second"
changes=$("$bench" "$tree" "$work/second" >/dev/null && tr -c '\n' x <"$work/second/MURAC.LOG" | grep -c . || true)
echo "log lines after the second analysis: $changes"

echo "== ratios to statwalk and gdu (mean wall time)"
python3 - "$work/all.json" "$work/two.json" <<'EOF'
import json, sys
for label, path in zip(("all cores", "two cores"), sys.argv[1:]):
    results = {r["command"]: r for r in json.load(open(path))["results"]}
    gdu = results["gdu -n -p -x"]["mean"]
    walk = results.get("statwalk", {}).get("mean")
    for name, r in results.items():
        to_walk = f"{r['mean'] / walk:5.2f} x statwalk  " if walk else ""
        print(f"{label:10} {name:20} {r['mean']:7.3f} s +- {r['stddev']:.3f}  {to_walk}{r['mean'] / gdu:5.2f} x gdu")
EOF

echo "== peak memory (one run each, all cores)"
peak() {  # label command...
  local label=$1
  shift
  echo "$label: $( { /usr/bin/time -f %M "$@" >/dev/null; } 2>&1 | tail -1) KB"
}
eval "$fresh_first" && peak "first analysis" $first
eval "$fresh_second" && peak "second analysis" $second
[ -n "$statwalk" ] && peak "statwalk" "$statwalk" "$tree" "$(threads_for "$(nproc)")"
peak "gdu -n -p -x" $gdu
peak "find -printf" find "$tree" -xdev -printf '%y %s %T@ %p\n'
echo "== the analyses' own figures (one run each, all cores; the commit's flushing depends on the disk)"
eval "$fresh_first" && echo "first analysis: $($first)"
eval "$fresh_second" && echo "second analysis: $($second)"
echo "machine after: load average $(cut -d' ' -f1-3 /proc/loadavg)"
