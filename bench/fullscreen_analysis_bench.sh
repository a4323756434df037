#!/usr/bin/env bash
# The full-screen Analyze of a tree against mura-cli analyze of the same tree from the same stored
# files, first and second analyses in turn: the full-screen run is timed in tmux from Alt-A until its
# commit puts the new drive file in place (a new inode, watched every half millisecond), the
# command-line run as a whole process.
#
#   bench/fullscreen_analysis_bench.sh [TREE [DIST]]
#
# TREE: default /tmp/mura-bench-tree (see analysis_bench.sh). DIST: the program folder (default dist/),
# copied to a folder of its own so that its data files are the bench's. ROUNDS (environment): default 3.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tree=${1:-/tmp/mura-bench-tree}
dist=${2:-$here/../dist}
rounds=${ROUNDS:-3}
[ -d "$tree" ] || python3 "$here/../scripts/make_bench_tree" "$tree"
command -v tmux >/dev/null || { echo "fullscreen_analysis_bench: tmux is missing" >&2; exit 1; }

work=$(mktemp -d)
prog=$work/program
cp -r "$dist" "$prog"
rm -f "$prog"/MURA[C-Z].*  # no data files of earlier runs
sock=$work/tmux.sock
tm() { tmux -S "$sock" "$@"; }
trap 'tm kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
tm -f /dev/null new-session -d -x 80 -y 25 "cd '$prog' && MURA_DRIVES=C='$tree' ./m"
waitfor() {
  for _ in $(seq 6000); do
    tm capture-pane -p | grep -q "$1" && return 0
    sleep 0.005
  done
  echo "fullscreen_analysis_bench: no '$1' on the screen" >&2
  tm capture-pane -p >&2
  exit 1
}
now() { date +%s.%N; }
waitfor "F10 Menu"
echo "machine: $(nproc) cores available, load average $(cut -d' ' -f1-3 /proc/loadavg)"
for _ in $(seq "$rounds"); do
  for kind in first second; do
    [ "$kind" = first ] && rm -f "$prog"/MURAC.*
    mkdir -p "$work/stored" && rm -f "$work/stored"/*
    cp "$prog"/MURAC.* "$work/stored/" 2>/dev/null || true
    read -r t0 t1 < <(python3 - "$sock" "$prog/MURAC.FIL" <<'PY'
import os, subprocess, sys, time
sock, drive_file = sys.argv[1], sys.argv[2]
def inode():
    try:
        return os.stat(drive_file).st_ino
    except FileNotFoundError:
        return None
before = inode()
t0 = time.time()
subprocess.run(["tmux", "-S", sock, "send-keys", "M-a"], check=True)
while inode() == before:
    time.sleep(0.0005)
print(t0, time.time())
PY
)
    waitfor "Choose a MURA Log"
    tm send-keys Escape
    sleep 0.3
    rm -f "$prog"/MURAC.*
    cp "$work/stored"/* "$prog/" 2>/dev/null || true
    t2=$(now)
    (cd "$prog" && MURA_DRIVES=C="$tree" ./mura-cli analyze C >/dev/null)
    t3=$(now)
    python3 -c "import sys; f, c = float(sys.argv[2]) - float(sys.argv[1]), float(sys.argv[4]) - float(sys.argv[3]); \
print(f'$kind analysis: full screen {f:.3f} s, mura-cli {c:.3f} s, {f / c:.2f} x')" "$t0" "$t1" "$t2" "$t3"
  done
done
echo "machine after: load average $(cut -d' ' -f1-3 /proc/loadavg)"
