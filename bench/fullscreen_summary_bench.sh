#!/usr/bin/env bash
# The Log Summary command of the full-screen program in a real terminal (tmux), beside mura-cli
# summary of the same log. The full-screen time runs from the Enter that accepts the log's name in
# the file prompt to the summary's heading on the screen (the screen is read every few milliseconds,
# so a few of them are the reading's own); a log of one record gives the time of the prompt closing
# and the viewer opening alone.
#
#   bench/fullscreen_summary_bench.sh LOG...
#
# Each LOG needs its path list beside it (MURAX.PTH); bench_app_log_index_bench makes such logs in
# /tmp/mura-bench-index-1000 and /tmp/mura-bench-index-10000. RUNS (environment): runs per log,
# default 10. Needs tmux and the program folder (dist/) built.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
dist=$here/../dist
runs=${RUNS:-10}
command -v tmux >/dev/null || { echo "fullscreen_summary_bench: needs tmux" >&2; exit 1; }
[ -x "$dist/mura-cli" ] && [ -x "$dist/m" ] || { echo "fullscreen_summary_bench: build dist/ first" >&2; exit 1; }
[ $# -gt 0 ] || { echo "usage: $0 LOG..." >&2; exit 2; }

work=$(mktemp -d)
socket=$work/tmux
trap 'tmux -S "$socket" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
# A log of one record beside the others: the fixed part of the command.
tiny=$work/tiny/MURAC.LOG
mkdir -p "$work/tiny"
printf '\001\000MURA Log\000</d>1500000000\n</bf>85000000000\n</u>41.5\n</nd>1\n</nf>400000\n' >"$tiny"
printf '\011MURA Path\000\000' >"$work/tiny/MURAC.PTH"

now() { date +%s%N; }
screen() { tmux -S "$socket" capture-pane -p -t bench; }
waitFor() {
  local until=$(($(now) + 30000000000))
  while ! screen | grep -qF -- "$1"; do
    [ "$(now)" -lt "$until" ] || { echo "fullscreen_summary_bench: no '$1' on the screen" >&2; screen >&2; exit 1; }
  done
}
median() { sort -n | awk '{ v[NR] = $1 } END { printf "%.1f", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

tmux -S "$socket" new-session -d -s bench -x 80 -y 25 "cd '$dist' && TERM=xterm-256color ./m"
waitFor "F10 Menu"

# Its median in result (not in a subshell: the state of the menu is kept in chosen).
chosen=
fullScreen() {
  local log=$1 i t0 t1
  for i in $(seq "$runs"); do
    # The menu opens on the item chosen last: on Log Detail the first time, then on Log Summary.
    tmux -S "$socket" send-keys -t bench M-l
    waitFor "Erase Log"
    if [ -z "${chosen:-}" ]; then
      tmux -S "$socket" send-keys -t bench Down
      sleep 0.05
      chosen=1
    fi
    tmux -S "$socket" send-keys -t bench Enter
    waitFor "Choose a MURA Log"
    tmux -S "$socket" send-keys -t bench -l "$log"
    t0=$(now)
    tmux -S "$socket" send-keys -t bench Enter
    waitFor "%FREE"
    t1=$(now)
    echo $(((t1 - t0) / 1000)) | awk '{ print $1 / 1000 }'
    tmux -S "$socket" send-keys -t bench Escape
    waitFor " Start  Log"
  done >"$work/times"
  result=$(median <"$work/times")
}

cli() {
  local log=$1 i t0 t1
  for i in $(seq "$runs"); do
    t0=$(now)
    (cd "$(dirname "$log")" && "$dist/mura-cli" summary "$(basename "$log")" >"$work/summary.out")
    t1=$(now)
    echo $(((t1 - t0) / 1000)) | awk '{ print $1 / 1000 }'
  done | median
}

fullScreen "$tiny"
fixed=$result
printf '%-44s %12s %12s %12s\n' "log" "full screen" "mura-cli" "ratio*"
for log in "$@"; do
  log=$(cd "$(dirname "$log")" && pwd)/$(basename "$log")
  (cd "$(dirname "$log")" && "$dist/mura-cli" summary "$(basename "$log")" >/dev/null)  # index current
  fullScreen "$log"
  f=$result
  c=$(cli "$log")
  printf '%-44s %9s ms %9s ms %12s\n' "$log" "$f" "$c" "$(awk -v f="$f" -v c="$c" -v x="$fixed" 'BEGIN { printf "%.2f", f / (c + x) }')"
done
echo "one-record log (prompt closing and viewer opening): $fixed ms"
echo "* full screen / (mura-cli + one-record log)"
