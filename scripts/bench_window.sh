#!/usr/bin/env bash
# The window bench: the client's first frame and its peak memory before the
# first play, each beside a bare frame of the same toolkit (bench_frame:
# the same skin's main window loaded from its XRC file, bench/bench_frame.cpp),
# and the time from a play's click to the page's first "run", for the first
# play and a later one. Builds Release in build-bench/ and prints one line
# per figure, with the machine's load. scripts/bench.sh runs it last.
#   scripts/bench_window.sh
# Both programs run on one new virtual display in the same run, one after
# the other, after one untimed GTK program has started there (the first one
# on a fresh display probes GL and reads about 45 MB more). The client runs
# on the demo site with the tour bench/window.tour, installed as
# scripts/demo.sh installs it, with a new data folder each run; its figures
# are the ones it writes into the tour's figures.txt. Both measure from the
# first line of main to the first paint of the frame's skin panel.
# Knobs (environment): ROUNDS (runs of each program, best kept: 3), JOBS
# (build jobs, nproc), BENCH_TMP (parent of the temporary folder).
set -euo pipefail
cd "$(dirname "$0")/.."
bench_dir="$PWD/build-bench"

if [ "${1:-}" != --on-display ]; then
  bash scripts/install-deps.sh
  cmake -S . -B "$bench_dir" -DCMAKE_BUILD_TYPE=Release -DQEL_BUILD_BENCH=ON >/dev/null
  cmake --build "$bench_dir" -j "${JOBS:-$(nproc)}" --target orvane-demo bench_frame >/dev/null
  tmp="$(mktemp -d "${BENCH_TMP:-${TMPDIR:-/tmp}}/bench-window.XXXXXX")"
  trap 'rm -rf "$tmp"' EXIT
  # -noreset: the GL probe's answer is a property of the display, which Xvfb
  # forgets whenever its last client has gone.
  xvfb-run -a -s "-screen 0 1024x768x24 -noreset" bash "$0" --on-display "$tmp"
  exit
fi
tmp="$2"
rounds="${ROUNDS:-3}"

load() { awk '{ print "load " $1 " " $2 " " $3 }' /proc/loadavg; }
# ratio A B: A / B
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
# at_most VALUE GOAL: met when VALUE <= GOAL
at_most() { awk -v v="$1" -v g="$2" 'BEGIN { print (v <= g ? "met" : "MISSED") }'; }
mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
best() { printf '%s\n' "$@" | sort -g | head -n1; }
# figure TEXT FILE: the number after TEXT on the file's line holding it
figure() { awk -v t="$1" 'index($0, t) { rest = substr($0, index($0, t) + length(t)); split(rest, w, " "); print w[1]; exit }' "$2"; }

# -- the client installed beside its demo site, as scripts/demo.sh does --
app="$tmp/app"
home="$tmp/home"
cmake --install "$bench_dir" --prefix "$app" --component client >/dev/null
xrc="$app/bin/VelmoraSkin/main_frame.xrc"
site_out="$tmp/site.out"
"$bench_dir/tests/demo/orvane-demo-site" --urlconfig "$app/bin/urlconfig.xml" --clips "$bench_dir/clips" \
  --ca "$app/bin/trusted.pem" >"$site_out" 2>&1 &
site_pid=$!
trap 'kill "$site_pid" 2>/dev/null; wait "$site_pid" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  grep -q '^ready$' "$site_out" && break
  kill -0 "$site_pid" 2>/dev/null || break
  sleep 0.1
done
grep -q '^ready$' "$site_out" || { cat "$site_out"; echo "bench: the demo site did not start" >&2; exit 1; }

# Both programs see the same environment: the client's data, settings and
# one-copy lock stay in the bench's folder.
mkdir -p -m 0700 "$home/run"
export TMPDIR="$home" XDG_CONFIG_HOME="$home/config" XDG_DOCUMENTS_DIR="$home/Documents" XDG_RUNTIME_DIR="$home/run"

# The untimed GTK program that probes GL on this display.
"$bench_dir/bench/bench_frame" "$xrc" >/dev/null

window_load=$(load)
peer_ms=()
peer_kib=()
client_ms=()
client_kib=()
first_play_ms=()
later_play_ms=()
for round in $(seq "$rounds"); do
  "$bench_dir/bench/bench_frame" "$xrc" >"$tmp/peer.out"
  peer_ms+=("$(awk '$1 == "first_frame_ms" { print $2 }' "$tmp/peer.out")")
  peer_kib+=("$(awk '$1 == "peak_kib" { print $2 }' "$tmp/peer.out")")

  rm -rf "$home/Orvane" "$home/config" "$tmp/tour"
  if ! "$app/bin/orvane" --tour "$PWD/bench/window.tour" --tour-out "$tmp/tour" >"$tmp/client.out" 2>&1; then
    tail -n 20 "$tmp/client.out" >&2
    echo "bench: the client's tour failed in round $round" >&2
    exit 1
  fi
  figures="$tmp/tour/figures.txt"
  client_ms+=("$(figure "first frame shown after " "$figures")")
  client_kib+=("$(figure "peak memory before the first play " "$figures")")
  first_play_ms+=("$(figure "play 1 playing after " "$figures")")
  later_play_ms+=("$(figure "play 2 playing after " "$figures")")
done

c_ms=$(best "${client_ms[@]}")
p_ms=$(best "${peer_ms[@]}")
c_kib=$(best "${client_kib[@]}")
p_kib=$(best "${peer_kib[@]}")
frame_ratio=$(ratio "$c_ms" "$p_ms")
memory_ratio=$(ratio "$c_kib" "$p_kib")
first_ms=$(best "${first_play_ms[@]}")
echo "window first frame (best of $rounds): client $c_ms ms | bare frame $p_ms ms | client/bare $frame_ratio (goal <= 1.5: $(at_most "$frame_ratio" 1.5)) [$window_load]"
echo "window peak memory before the first play (best of $rounds): client $(mib "$c_kib") MiB | bare frame $(mib "$p_kib") MiB | client/bare $memory_ratio (goal <= 1.5: $(at_most "$memory_ratio" 1.5)) [$window_load]"
echo "window play click to the page's first \"run\" (best of $rounds): first play $first_ms ms (goal <= 1000: $(at_most "$first_ms" 1000)) | later play $(best "${later_play_ms[@]}") ms [$window_load]"
echo "window runs: client first frame ${client_ms[*]} ms, memory ${client_kib[*]} KiB, first play ${first_play_ms[*]} ms, later play ${later_play_ms[*]} ms | bare frame ${peer_ms[*]} ms, ${peer_kib[*]} KiB [$(load)]"
