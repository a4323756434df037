#!/usr/bin/env bash
# Whole-process timing of the analysis beside find and ncdu on the same tree, warm cache.
#
#   bench/analysis_bench.sh TREE [ANALYSIS_BENCH]
#
# TREE: made by scripts/make_bench_tree (the script changes a few hundred of its files: use a copy). ANALYSIS_BENCH: the bench_analysis_bench program (default: the one
# in build/bench). Prints wall times, the peak memory of each analysis, and the per-file cost of the
# comparison in one directory of 100,000 files against 1,000 directories of 100.
set -euo pipefail
tree=${1:?usage: analysis_bench.sh TREE [ANALYSIS_BENCH]}
bench=${2:-$(dirname "$0")/../build/bench/bench_analysis_bench}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

wall() {  # prints the wall seconds of a command
  /usr/bin/time -f %e "$@" 2>&1 >/dev/null | tail -1
}

find "$tree" -xdev -printf '%y %s %T@ %p\n' >/dev/null  # warm the cache
echo "find -printf:        $(wall find "$tree" -xdev -printf '%y %s %T@ %p\n') s"
if command -v ncdu >/dev/null; then
  echo "ncdu -o /dev/null:   $(wall ncdu -o /dev/null -x "$tree") s"
fi
mkdir "$work/data"
echo "first analysis:      $("$bench" "$tree" "$work/data")"

# A few hundred changes: re-dated files, grown files, new files, deleted files.
mapfile -t files < <(find "$tree" -xdev -type f | awk 'NR % 1000 == 0' | head -400)
for f in "${files[@]:0:100}"; do touch "$f"; done
for f in "${files[@]:100:100}"; do truncate -s +10 "$f"; done
for f in "${files[@]:200:100}"; do rm -f "$f"; done
for i in $(seq 100); do : >"$(dirname "${files[300]}")/bench-new-$i"; done
echo "second analysis:     $("$bench" "$tree" "$work/data")"
lines=$(tr -c '\n' x <"$work/data/MURAC.LOG" | grep -c . || true)
echo "log lines after two analyses: $lines"

# The comparison per file: one directory of 100,000 files against 1,000 of 100, on one thread so that
# reading ahead (which helps many small directories more) does not hide the comparison's own cost.
mkdir -p "$work/flat/one" "$work/flat/many"
(cd "$work/flat/one" && seq -f 'f%06g' 100000 | xargs touch)
for d in $(seq 1000); do mkdir "$work/flat/many/d$d"; done
(cd "$work/flat/many" && for d in d*; do (cd "$d" && seq -f 'f%03g' 100 | xargs touch); done)
for shape in one many; do
  mkdir "$work/data-$shape"
  "$bench" "$work/flat/$shape" "$work/data-$shape" 0 >/dev/null
  echo "second analysis of 100,000 files ($shape), no read-ahead: $("$bench" "$work/flat/$shape" "$work/data-$shape" 0)"
done
