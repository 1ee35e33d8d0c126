#!/usr/bin/env bash
# The demo: sets up, builds, starts the demo site on 127.0.0.1 and the client
# on it. With a display the client's window opens for you (close it to end the
# demo); without one, or with --tour, the client runs the demo tour
# (tests/demo/demo.tour) under xvfb-run with openbox and writes a screenshot per step, the
# gallery build/demo/index.html and the figures (time to the first frame,
# peak memory) to build/demo/. Exits with the client's code.
#   scripts/demo.sh [--tour]
# The client is installed into build/demo/app/bin with its skins and a URL
# table naming the demo site; its log and data go to build/demo/home/.
set -euo pipefail
cd "$(dirname "$0")/.."
began=$(date +%s)

tour=0
[ "${1:-}" = "--tour" ] && tour=1
[ -n "${DISPLAY:-}" ] || tour=1

bash scripts/install-deps.sh
build_dir="${BUILD_DIR:-build}"
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build_dir" -j "$(nproc)" --target orvane-demo

build_abs="$(realpath "$build_dir")"
demo="$build_abs/demo"
app="$demo/app"
home="$demo/home"
rm -rf "$app" "$home"
mkdir -p "$demo" "$home"
cmake --install "$build_dir" --prefix "$app" --component client >/dev/null

# The site writes the URL table beside the installed program, so the client
# talks to it and to nothing else, and the authority of its TLS certificate
# (trusted.pem), which the client then trusts instead of the system's.
# On the tour the site refuses the hot albums once, so that the tour shows
# the failure's panel and its reload.
site_out="$demo/site.out"
site_faults=()
[ "$tour" = 1 ] && site_faults=(--refuse-once /api/album/hot)
"$build_dir/tests/demo/orvane-demo-site" --urlconfig "$app/bin/urlconfig.xml" --clips "$build_abs/clips" \
  --ca "$app/bin/trusted.pem" "${site_faults[@]}" \
  >"$site_out" 2>&1 &
site_pid=$!
trap 'kill "$site_pid" 2>/dev/null; wait "$site_pid" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  grep -q '^ready$' "$site_out" && break
  kill -0 "$site_pid" 2>/dev/null || { cat "$site_out"; echo "demo: the demo site did not start" >&2; exit 1; }
  sleep 0.1
done
grep -q '^ready$' "$site_out" || { cat "$site_out"; echo "demo: the demo site did not get ready" >&2; exit 1; }
grep -v '^ready$' "$site_out"

# The client's data folder, settings and documents stay inside the demo.
# Its one-copy lock too: a client the user runs is not the demo's first copy.
mkdir -p -m 0700 "$home/run"
export TMPDIR="$home" XDG_CONFIG_HOME="$home/config" XDG_DOCUMENTS_DIR="$home/Documents" XDG_RUNTIME_DIR="$home/run"
# A video of the user's own to upload (the tour chooses it).
mkdir -p "$XDG_DOCUMENTS_DIR"
cp "$build_abs/clips/h264_aac.mp4" "$XDG_DOCUMENTS_DIR/Holiday.mp4"
# The demo user's earlier transfers in the client's data folder: seven
# finished downloads and seven finished uploads, so that with the tour's own
# the finished lists hold more rows than they show at once.
data="$home/Orvane"
mkdir -p "$data"
titles=("River walk at dawn" "城市夜景延时摄影" "Mountain trail run" "家常红烧肉做法" "Street food market"
        "小猫第一次见雪" "Puppy learns to swim")
{
  echo '<?xml version="1.0" encoding="UTF-8"?>'
  echo '<downloads>'
  for i in 0 1 2 3 4 5 6; do
    printf '<downloaded><path>%s</path><format>mp4</format><quality>高清</quality><size>%d</size>' \
      "$home/Videos" $(( 4200000 + 310000 * i ))
    printf '<title>%s</title><count>1</count><uuid>d3e0a000-0000-4000-8000-%012d</uuid>' "${titles[$i]}" $(( i + 2 ))
    printf '<files><filename>%s.mp4</filename><duration>8</duration></files></downloaded>\n' "${titles[$i]}"
  done
  echo '</downloads>'
} >"$data/demo@orvane.testdownload.xml"
{
  echo '<?xml version="1.0" encoding="UTF-8"?>'
  echo '<uploads>'
  for i in 0 1 2 3 4 5 6; do
    printf '<uploaded><name>%s</name><size>%d.5</size><path>%s</path><uuid>UP%030d</uuid></uploaded>\n' \
      "Summer clip $(( i + 1 ))" $(( 12 + 3 * i )) "$XDG_DOCUMENTS_DIR" $(( i + 1 ))
  done
  echo '</uploads>'
} >"$data/Demoupload.xml"

code=0
if [ "$tour" = 1 ]; then
  echo "demo: running the tour tests/demo/demo.tour"
  run=("$app/bin/orvane" --tour "$(pwd)/tests/demo/demo.tour" --tour-out "$demo")
  if [ -n "${DISPLAY:-}" ]; then
    "${run[@]}" || code=$?
  else
    # The display gets a window manager, as a desktop has: openbox, which
    # maximises and answers moves and sizes (scripts/install-deps.sh).
    xvfb-run -a -s "-screen 0 1024x768x24" \
      bash -c 'openbox --sm-disable & wm=$!; code=0; "$@" || code=$?; kill "$wm"; wait "$wm"; exit "$code"' \
      demo "${run[@]}" || code=$?
  fi
  echo "demo: figures"
  sed 's/^/  /' "$demo/figures.txt" 2>/dev/null || echo "  (none written)"
  echo "demo: screenshots and gallery in $demo/index.html"
else
  echo "demo: the client runs on the demo site; close its window to end the demo"
  "$app/bin/orvane" || code=$?
fi
echo "demo: the client's log lines of the figures:"
cat "$home"/Orvane/*.log "$home"/Orvane/logs/*.log 2>/dev/null | grep -aE 'first frame shown|peak memory' | sed 's/^/  /' || true
echo "demo: took $(( $(date +%s) - began )) s, exit code $code"
exit "$code"
