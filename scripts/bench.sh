#!/usr/bin/env bash
# Benchmarks of the transfer engine, the reply readers and the window
# (scripts/bench_window.sh, last): builds Release in build-bench/ and prints
# one line per figure, each beside its peer.
#   scripts/bench.sh
# Knobs (environment): SEGMENT_MIB (256), UPLOAD_MIB (1024), MD5_MIB (1024),
# ROUNDS (transfers timed per contestant, best kept: 2), JOBS (build jobs,
# nproc), BENCH_TMP (parent of the temporary folder, $TMPDIR or /tmp),
# ONLY=units (only the history store and the reply readers, which run first),
# ONLY=window (only the window bench). Big
# files live in a temporary folder removed at the end. Every contestant's
# transfers start after one untimed fetch of every segment has warmed the site.
set -euo pipefail
cd "$(dirname "$0")/.."
[ "${ONLY:-}" != window ] || exec bash scripts/bench_window.sh

segment_mib="${SEGMENT_MIB:-256}"
upload_mib="${UPLOAD_MIB:-1024}"
md5_mib="${MD5_MIB:-1024}"
rounds="${ROUNDS:-2}"
segments=4

# -- tools and build --
bash scripts/install-deps.sh
if ! command -v curl >/dev/null || ! command -v aria2c >/dev/null; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends curl aria2
fi
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DQEL_BUILD_BENCH=ON >/dev/null
cmake --build build-bench -j "${JOBS:-$(nproc)}" --target bench_site bench_engine bench_units >/dev/null
bin="$PWD/build-bench/bench"

tmp="$(mktemp -d "${BENCH_TMP:-${TMPDIR:-/tmp}}/bench.XXXXXX")"
site_pid=""
cleanup() {
  if [ -n "$site_pid" ]; then kill "$site_pid" 2>/dev/null || true; wait "$site_pid" 2>/dev/null || true; fi
  rm -rf "$tmp"
}
trap cleanup EXIT

# -- helpers --
now() { date +%s.%N; }
# mib_per_s MIB SECONDS
mib_per_s() { awk -v m="$1" -v s="$2" 'BEGIN { printf "%.1f", m / s }'; }
# ratio A B: A / B
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
# verdict VALUE GOAL: met when VALUE >= GOAL
verdict() { awk -v v="$1" -v g="$2" 'BEGIN { print (v >= g ? "met" : "MISSED") }'; }
# field NAME FILE: the value of a "name value" line
field() { awk -v n="$1" '$1 == n { print $2; exit }' "$2"; }
# Seconds a command takes (its output discarded); fails with it.
timed() {
  local start end
  start=$(now)
  "$@" >/dev/null
  end=$(now)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f", b - a }'
}
load() { awk '{ print "load " $1 " " $2 " " $3 }' /proc/loadavg; }
best() { printf '%s\n' "$@" | sort -g | head -n1; }

echo "bench: $(nproc) cores, $(load), temporary folder $tmp"

# -- the history store and the reply readers --
history_load=$(load)
"$bin/bench_units" history "$tmp" >"$tmp/history.out"
ms() { awk -v s="$1" 'BEGIN { printf "%.2f", s * 1000 }'; }
history_ms=$(ms "$(field history_event_seconds "$tmp/history.out")")
floor_ms=$(ms "$(field history_floor_seconds "$tmp/history.out")")
# The goal: at most 5 ms, or within 3 ms of the floor where the floor is slower.
history_goal=$(awk -v f="$floor_ms" 'BEGIN { g = f + 3; printf "%.2f", (g > 5 ? g : 5) }')
echo "history: one saved event with 1,000 tasks stored $history_ms ms | plain write of the same bytes (fsync, rename) $floor_ms ms | above it $(awk -v a="$history_ms" -v b="$floor_ms" 'BEGIN { printf "%.2f", a - b }') ms (goal <= $history_goal ms: $(awk -v v="$history_ms" -v g="$history_goal" 'BEGIN { print (v <= g ? "met" : "MISSED") }')) (file $(field history_file_bytes "$tmp/history.out") bytes) [$history_load]"
"$bin/bench_units" readers >"$tmp/readers.out"
echo "readers: 1 MiB video-list reply $(field records_per_second "$tmp/readers.out") records/s ($(field reply_records "$tmp/readers.out") records, $(awk -v s="$(field reply_seconds "$tmp/readers.out")" 'BEGIN { printf "%.1f", s * 1000 }') ms per reply) [$(load)]"
[ "${ONLY:-}" != units ] || exit 0

# -- the site --
"$bin/bench_site" "$tmp/site.info" "$segments" "$segment_mib" &
site_pid=$!
for _ in $(seq 600); do [ -f "$tmp/site.info" ] && break; sleep 0.1; done
[ -f "$tmp/site.info" ] || { echo "bench: the site did not start" >&2; exit 1; }
mapfile -t urls < <(awk '$1 == "segment" { print $2 }' "$tmp/site.info")
download_mib=$((segments * segment_mib))

# -- download: the engine, curl two at a time, aria2c -j2 --
fresh() { rm -rf "$tmp/get"; mkdir -p "$tmp/get"; }
check_download() {
  local count
  count=$(find "$tmp/get" -type f -size "$((segment_mib * 1024))k" | wc -l)
  [ "$count" -eq "$segments" ] || { echo "bench: $1 did not fetch every segment" >&2; exit 1; }
}

# One untimed fetch first: the site's first replies are slower than the rest.
curl --silent --show-error --no-progress-meter --fail --parallel --parallel-max 2 $(printf -- '-o /dev/null %s ' "${urls[@]}")

engine_load=$(load)
engine_runs=()
engine_parts=()
for _ in $(seq "$rounds"); do
  fresh
  "$bin/bench_engine" download "$tmp/site.info" "$tmp/get" >"$tmp/engine-download.out"
  engine_runs+=("$(field total_seconds "$tmp/engine-download.out")")
  engine_parts+=("$(field parts_seconds "$tmp/engine-download.out")")
  peak_kib=$(field peak_kib "$tmp/engine-download.out")
done
engine_s=$(best "${engine_runs[@]}")
engine_parts_s=$(best "${engine_parts[@]}")

curl_args=(--silent --show-error --no-progress-meter --fail --parallel --parallel-max 2)
for i in "${!urls[@]}"; do curl_args+=(-o "$tmp/get/curl$i" "${urls[$i]}"); done
printf '%s\n' "${urls[@]}" >"$tmp/aria2.list"
curl_runs=()
aria_runs=()
for _ in $(seq "$rounds"); do
  fresh
  curl_runs+=("$(timed curl "${curl_args[@]}")")
  check_download curl
  fresh
  aria_runs+=("$(timed aria2c --quiet -j2 -x1 --file-allocation=none --allow-overwrite=true \
    --auto-file-renaming=false --console-log-level=error -d "$tmp/get" -i "$tmp/aria2.list")")
  check_download aria2c
done
curl_s=$(best "${curl_runs[@]}")
aria_s=$(best "${aria_runs[@]}")
fresh

engine_rate=$(mib_per_s "$download_mib" "$engine_s")
curl_rate=$(mib_per_s "$download_mib" "$curl_s")
aria_rate=$(mib_per_s "$download_mib" "$aria_s")
best_rate=$(printf '%s\n%s\n' "$curl_rate" "$aria_rate" | sort -g | tail -n1)
down_ratio=$(ratio "$engine_rate" "$best_rate")
echo "download $segments x $segment_mib MiB: engine $engine_rate MiB/s (parts stage $(mib_per_s "$download_mib" "$engine_parts_s")) | curl 2 at a time $curl_rate MiB/s | aria2c -j2 $aria_rate MiB/s | engine/best $down_ratio (goal 0.9: $(verdict "$down_ratio" 0.9)) [$engine_load]"
peak_mib=$(awk -v k="$peak_kib" 'BEGIN { printf "%.1f", k / 1024 }')
echo "memory: engine process peak resident $peak_mib MiB during the download (goal < 32 MiB: $(awk -v m="$peak_mib" 'BEGIN { print (m < 32 ? "met" : "MISSED") }'))"

# -- upload: the engine against curl -F posting the same parts --
"$bin/bench_units" file "$tmp/upload.bin" "$upload_mib"
"$bin/bench_units" parts "$tmp/upload.bin" >"$tmp/parts.out"
part_size=$(field part_size "$tmp/parts.out")
parts_md5_s=$(field parts_md5_seconds "$tmp/parts.out")
mkdir -p "$tmp/up" "$tmp/pieces" "$tmp/replies"
split -b "$part_size" -d -a 3 "$tmp/upload.bin" "$tmp/pieces/p"

up_load=$(load)
up_runs=()
for round in $(seq "$rounds"); do
  rm -rf "$tmp/up"
  mkdir -p "$tmp/up"
  "$bin/bench_engine" upload "$tmp/site.info" "$tmp/up" "$tmp/upload.bin" >"$tmp/engine-upload-$round.out"
  up_runs+=("$(field parts_seconds "$tmp/engine-upload-$round.out") $round")
done
# The round with the fastest transfer stage gives every upload figure.
up_best="$tmp/engine-upload-$(printf '%s\n' "${up_runs[@]}" | sort -g | head -n1 | cut -d' ' -f2).out"
up_total_s=$(field total_seconds "$up_best")
up_md5_s=$(field md5_seconds "$up_best")
up_parts_s=$(field parts_seconds "$up_best")

form_url=$(field form_url "$tmp/site.info")
submit=$'\xE4\xB8\x8A\xE4\xBC\xA0'
curl_args=(--silent --show-error --no-progress-meter --fail --parallel --parallel-max 2)
first=1
while read -r _ index _ _ md5; do
  [ "$first" -eq 1 ] || curl_args+=(--next)
  first=0
  piece=$(printf '%s/pieces/p%03d' "$tmp" $((index - 1)))
  curl_args+=(-o "$tmp/replies/$index" -H "guid: benchcurl" -H "partindex: $index" -H "partmd5: $md5"
    -H "userid: 1" -F "benchcurl$((index - 1))=@$piece;type=application/octet-stream" -F "submit=$submit"
    "$form_url")
done < <(awk '$1 == "part"' "$tmp/parts.out")
curl_up_runs=()
for _ in $(seq "$rounds"); do
  rm -f "$tmp/replies"/*
  curl_up_runs+=("$(timed curl "${curl_args[@]}")")
  accepted=$(grep -l '<Status>1</Status>' "$tmp/replies"/* | wc -l)
  [ "$accepted" -eq "$(field part_num "$tmp/parts.out")" ] || { echo "bench: the site refused curl's parts" >&2; exit 1; }
done
curl_up_s=$(best "${curl_up_runs[@]}")
rm -rf "$tmp/pieces" "$tmp/replies" "$tmp/up"

md5sum_up_s=$(timed md5sum "$tmp/upload.bin")
up_ratio=$(ratio "$curl_up_s" "$up_parts_s")
echo "upload $upload_mib MiB: engine transfer stage $(mib_per_s "$upload_mib" "$up_parts_s") MiB/s (whole task $(mib_per_s "$upload_mib" "$up_total_s")) | curl -F 2 at a time $(mib_per_s "$upload_mib" "$curl_up_s") MiB/s | engine/curl $up_ratio (goal 0.9: $(verdict "$up_ratio" 0.9)) [$up_load]"
echo "upload digests: whole-file stage $(mib_per_s "$upload_mib" "$up_md5_s") MiB/s, part digests $(mib_per_s "$upload_mib" "$parts_md5_s") MiB/s | md5sum $(mib_per_s "$upload_mib" "$md5sum_up_s") MiB/s | ratios $(ratio "$md5sum_up_s" "$up_md5_s"), $(ratio "$md5sum_up_s" "$parts_md5_s") (the transfer stage holds the part digests)"
rm -f "$tmp/upload.bin"

# -- MD5: the engine's digest (1,024-byte steps) against md5sum, best of 3 --
"$bin/bench_units" file "$tmp/md5.bin" "$md5_mib"
md5_load=$(load)
engine_md5=()
md5sum_md5=()
for _ in 1 2 3; do
  "$bin/bench_units" md5 "$tmp/md5.bin" >"$tmp/md5.out"
  engine_md5+=("$(field md5_seconds "$tmp/md5.out")")
  md5sum_md5+=("$(timed md5sum "$tmp/md5.bin")")
done
[ "$(field md5 "$tmp/md5.out")" = "$(md5sum "$tmp/md5.bin" | cut -d' ' -f1)" ] || { echo "bench: the digests differ" >&2; exit 1; }
md5_engine_s=$(best "${engine_md5[@]}")
md5_peer_s=$(best "${md5sum_md5[@]}")
md5_ratio=$(ratio "$md5_peer_s" "$md5_engine_s")
echo "md5 $md5_mib MiB: engine (1,024-byte steps) $(mib_per_s "$md5_mib" "$md5_engine_s") MiB/s | md5sum $(mib_per_s "$md5_mib" "$md5_peer_s") MiB/s | engine/md5sum $md5_ratio (goal 0.9: $(verdict "$md5_ratio" 0.9)) [$md5_load]"
rm -f "$tmp/md5.bin"

# -- the window: the client's first frame, memory and plays beside a bare frame --
bash scripts/bench_window.sh
