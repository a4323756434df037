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
# RUNS (environment): hyperfine runs per command, default 10.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tree=${1:-/tmp/mura-bench-tree}
bench=${2:-$here/../build/bench/bench_analysis_bench}
runs=${RUNS:-10}
command -v hyperfine >/dev/null || { echo "excludes_bench: hyperfine is missing" >&2; exit 1; }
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
args=()
for rules in none nothing some; do
  exc=""
  [ "$rules" = none ] || exc=" && cp $work/$rules.exc $work/first-$rules/MURAC.EXC"
  args+=(--prepare "rm -rf $work/first-$rules && mkdir $work/first-$rules$exc" -n "first analysis, rules: $rules"
         "$bench $tree $work/first-$rules")
  args+=(--prepare "rm -rf $work/second-$rules && cp -r $work/before-$rules $work/second-$rules"
         -n "second analysis, rules: $rules" "$bench $tree $work/second-$rules")
done
hyperfine --style basic --warmup 1 --runs "$runs" --export-json "$work/times.json" "${args[@]}"

echo "== records (last lines) and means"
for rules in none nothing some; do
  echo "$rules: $(tail -c 80 "$work/before-$rules/MURAC.LOG" | tr -d "\000" | tr "\n" " ")"
done
python3 - "$work/times.json" <<'PY'
import json, sys
r = {x["command"]: x for x in json.load(open(sys.argv[1]))["results"]}
for kind in ("first", "second"):
    none = r[f"{kind} analysis, rules: none"]["mean"]
    for rules in ("none", "nothing", "some"):
        x = r[f"{kind} analysis, rules: {rules}"]
        print(f"{kind:6} {rules:8} {x['mean']:.3f} s +- {x['stddev']:.3f}  {x['mean'] / none:.2f} x no rules")
PY
