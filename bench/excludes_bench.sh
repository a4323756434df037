#!/usr/bin/env bash
# Whole-process timing of analyses with exclude rules against the same analyses without: a first and
# a second analysis of TREE with no exclude file, with twenty patterns that match nothing (every name
# is tried against all of them and nothing is left out: what the matching alone costs), and with twenty
# patterns of the kinds users write, some of which leave out large parts of the tree.
#
#   bench/excludes_bench.sh [TREE [ANALYSIS_BENCH]]
#
# TREE: default /tmp/mura-bench-tree, made by scripts/make_bench_tree when missing; it is not changed.
# ANALYSIS_BENCH: the bench_analysis_bench program (default: the one in build/bench).
# RUNS (environment): rounds, default 10.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tree=${1:-/tmp/mura-bench-tree}
bench=${2:-$here/../build/bench/bench_analysis_bench}
runs=${RUNS:-10}
[ -x "$bench" ] || { echo "excludes_bench: no $bench; build the target bench_analysis_bench" >&2; exit 1; }
[ -d "$tree" ] || python3 "$here/../scripts/make_bench_tree" "$tree"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "machine: $(nproc) cores available, load average $(cut -d' ' -f1-3 /proc/loadavg)"

# Twenty patterns of every kind that match no name of the tree.
cat >"$work/nothing.exc" <<'RULES'
# whole names, name ends, name globs
zz-no-such-name
.zz-cache/
zz_build/
*.zz-tmp
*.zz-swp
*~zz
*.zz[0-9]
zz-core.[0-9]*
zz?-log-*/
[Zz]z-thumbs.db
# paths from the root
/zz-var/cache/
/zz-home/*/.cache/
/copy1/zz-share/
/copy2/lib/zz-*/
zz-dir/zz-sub/
**/zz-node_modules/
**/zz-target/**
/copy3/**/zz-deep/
!zz-keep.log
!/copy1/zz-share/keep/
RULES
# Twenty patterns as users write them; some leave out a part of the tree.
cat >"$work/some.exc" <<'RULES'
*.pyc
__pycache__/
*.tmp
*.swp
*~
.cache/
node_modules/
.git/
core.[0-9]*
*.o
/copy1/share/doc/
/copy2/share/man/*/
/copy3/lib/*/debug/
**/tests/
build/
target/
/copy1/share/locale/
!/copy1/share/locale/en/
*.log
!keep.log
RULES

for rules in none nothing some; do
  mkdir "$work/before-$rules"
  [ "$rules" = none ] || cp "$work/$rules.exc" "$work/before-$rules/MURAC.EXC"
  "$bench" "$tree" "$work/before-$rules" >/dev/null
done
# Rounds of all six runs in turn, so that the load of a shared machine falls on each alike (one
# hyperfine run per command would give the later commands another machine); medians at the end.
for round in $(seq "$runs"); do
  for rules in none nothing some; do
    rm -rf "$work/first-$rules" && mkdir "$work/first-$rules"
    [ "$rules" = none ] || cp "$work/$rules.exc" "$work/first-$rules/MURAC.EXC"
    echo "first $rules $("$bench" "$tree" "$work/first-$rules")"
    rm -rf "$work/second-$rules" && cp -r "$work/before-$rules" "$work/second-$rules"
    echo "second $rules $("$bench" "$tree" "$work/second-$rules")"
  done
done >"$work/times.txt"

echo "== records (last lines)"
for rules in none nothing some; do
  echo "$rules: $(tail -c 80 "$work/before-$rules/MURAC.LOG" | tr -d "\000" | tr "\n" " ")"
done
echo "== medians of $runs rounds"
python3 - "$work/times.txt" <<'PY'
import re, statistics, sys
runs = {}
for line in open(sys.argv[1]):
    m = re.match(r"(\w+) (\w+) analysis ([\d.]+) s \(processor: analysis thread ([\d.]+) s, process ([\d.]+) s\)", line)
    runs.setdefault((m[1], m[2]), []).append([float(m[i]) for i in (3, 4, 5)])
for kind in ("first", "second"):
    base = statistics.median(r[0] for r in runs[(kind, "none")])
    for rules in ("none", "nothing", "some"):
        r = runs[(kind, rules)]
        wall, thread, cpu = (statistics.median(x[i] for x in r) for i in range(3))
        print(f"{kind:6} rules {rules:8} wall {wall:.3f} s ({wall / base:.2f} x no rules, fastest {min(x[0] for x in r):.3f} s)"
              f"  analysis thread {thread:.3f} s  process {cpu:.3f} s")
PY
echo "machine after: load average $(cut -d' ' -f1-3 /proc/loadavg)"
