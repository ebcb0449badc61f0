#!/usr/bin/env bash
# Determinism check of the car simulation and the traffic AI: the same controller script run by the
# headless runner of the normal build, of an -O0 build and of a clang build must give identical
# per-tick state hashes. On a mismatch it names the first differing tick and the fields of the car records (or the
# random state or queue) that differ after it. Builds that need a missing compiler are skipped.
# Then, under every build, a run that wrote its game snapshot at tick 1000 is resumed from that file
# by another process of the runner (as a later run of the program loads a checkpoint): from tick
# 1001 on it must print the lines of the run that was never stopped; the other builds also resume
# from the normal build's snapshots.
#   scripts/sim_determinism.sh [TICKS]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
normal=${BUILD_DIR:-$top/build}
ticks=${1:-500}
script="$top/scripts/sim/drive.pad"
work=$(mktemp -d)
# The runner's log lines (its standard error stream) are kept in a file, shown when the check fails.
trap 'status=$?; if [ $status -ne 0 ] && [ -s "$work/sim_run.log" ]; then tail -20 "$work/sim_run.log"; fi; rm -rf "$work"' EXIT

# Only the hash lines: the log lines carry wall-clock times.
# Eight scripted cars, then the traffic AI with 64 cars, then a police pursuit in the traffic, then
# the traffic run recorded as the player's pad stream and replayed from it (sim_run fails when the
# replay parts from the recording), then the traffic with sixteen pedestrians walking the pavements
# (their records are part of the hash), then a lap game in the traffic (the mission script's
# state, timer and lap times are part of the hash), then the recorded traffic run replayed as a
# watched replay, through the film director's auto director and its cameras, then a drive into the
# lifting barrier of an event script (its event list part of the hash), then the game modes: the
# driving test on both difficulties (the normal one among its parked cars), a training stage behind
# its ghost car, trail blazer, the checkpoint race and carnage among scripted cars (each mode's
# state part of the hash).
runs=14
run() {
  "$1/bin/sim_run" --ticks "$ticks" --cars 8 "$script" 2>> "$work/sim_run.log" | grep -E '^[0-9]+ [0-9a-f]{16}$'
  "$1/bin/sim_run" --ticks "$ticks" --traffic 64 "$script" 2>> "$work/sim_run.log" | grep -E '^[0-9]+ [0-9a-f]{16}$'
  "$1/bin/sim_run" --ticks "$ticks" --traffic 21 --police 4 "$script" 2>> "$work/sim_run.log" | grep -E '^[0-9]+ [0-9a-f]{16}$'
  "$1/bin/sim_run" --ticks "$ticks" --traffic 64 --replay "$script" 2>> "$work/sim_run.log" | grep -E '^[0-9]+ [0-9a-f]{16}$'
  "$1/bin/sim_run" --ticks "$ticks" --traffic 21 --pedestrians 16 "$script" 2>> "$work/sim_run.log" | grep -E '^[0-9]+ [0-9a-f]{16}$'
  "$1/bin/sim_run" --ticks "$ticks" --traffic 21 --lap "$script" 2>> "$work/sim_run.log" | grep -E '^[0-9]+ [0-9a-f]{16}$'
  "$1/bin/sim_run" --ticks "$ticks" --traffic 64 --replay --director "$script" 2>> "$work/sim_run.log" | grep -E '^[0-9]+ [0-9a-f]{16}$'
  "$1/bin/sim_run" --ticks "$ticks" --events "$script" 2>> "$work/sim_run.log" | grep -E '^[0-9]+ [0-9a-f]{16}$'
  "$1/bin/sim_run" --ticks "$ticks" --game interview --traffic 16 "$script" 2>> "$work/sim_run.log" | grep -E '^[0-9]+ [0-9a-f]{16}$'
  "$1/bin/sim_run" --ticks "$ticks" --game interview-easy "$script" 2>> "$work/sim_run.log" | grep -E '^[0-9]+ [0-9a-f]{16}$'
  "$1/bin/sim_run" --ticks "$ticks" --game training "$script" 2>> "$work/sim_run.log" | grep -E '^[0-9]+ [0-9a-f]{16}$'
  "$1/bin/sim_run" --ticks "$ticks" --game trail "$script" 2>> "$work/sim_run.log" | grep -E '^[0-9]+ [0-9a-f]{16}$'
  "$1/bin/sim_run" --ticks "$ticks" --game checkpoint "$script" 2>> "$work/sim_run.log" | grep -E '^[0-9]+ [0-9a-f]{16}$'
  "$1/bin/sim_run" --ticks "$ticks" --game carnage --cars 8 "$script" 2>> "$work/sim_run.log" | grep -E '^[0-9]+ [0-9a-f]{16}$'
}
dump() { "$1/bin/sim_run" --ticks "$(($2 + 1))" --cars 8 --dump "$2" "$script" 2>> "$work/sim_run.log" | grep -E '^(car\[|random |queue )'; }

build_variant() {   # name, then cmake arguments
  local dir="$normal-$1"; shift
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$top" -B "$dir" -G Ninja -DGAME_TESTS=OFF "$@" > "$work/configure.log" 2>&1 || {
      cat "$work/configure.log"; return 1; }
  fi
  cmake --build "$dir" --target sim_run -j "$(nproc)" > "$work/build.log" 2>&1 || { tail -30 "$work/build.log"; return 1; }
  echo "$dir"
}

cmake --build "$normal" --target sim_run -j "$(nproc)" > /dev/null
builds=("$normal")
builds+=("$(build_variant O0 -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0)")
if command -v clang++ > /dev/null && command -v clang > /dev/null; then
  builds+=("$(build_variant clang -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)")
else
  echo "sim_determinism: no clang, the clang build is skipped"
fi

# The runs a snapshot must resume: the plain ones above (a replay plays a recorded stream instead),
# the drive at the lifting barrier among them (its event list is in the snapshot).
snapshot_at=1000
resume_ticks=$((ticks > snapshot_at + 200 ? ticks : snapshot_at + 200))
resume_runs=("--cars 8" "--traffic 64" "--traffic 21 --police 4" "--traffic 21 --pedestrians 16" "--events")
after_snapshot() { awk -v at="$snapshot_at" '$1 > at'; }
resume_check() {   # build folder; 0 when every resumed run matches
  local b=$1 name k=0 failed=0 opts
  name=$(basename "$b")
  for opts in "${resume_runs[@]}"; do
    k=$((k + 1))
    # shellcheck disable=SC2086
    "$b/bin/sim_run" --ticks "$resume_ticks" $opts "$script" 2>> "$work/sim_run.log" \
      | grep -E '^[0-9]+ [0-9a-f]{16}$' | after_snapshot > "$work/whole"
    # shellcheck disable=SC2086
    "$b/bin/sim_run" --ticks "$((snapshot_at + 1))" $opts --save-snapshot "$snapshot_at" "$work/snap-$name-$k" \
      "$script" > /dev/null 2>> "$work/sim_run.log" || { echo "sim_determinism: $name $opts: no snapshot written"; failed=1; continue; }
    local from
    for from in "$name" "$(basename "$normal")"; do
      [ -f "$work/snap-$from-$k" ] || continue
      # shellcheck disable=SC2086
      "$b/bin/sim_run" --ticks "$resume_ticks" $opts --from-snapshot "$work/snap-$from-$k" "$script" \
        2>> "$work/sim_run.log" | grep -E '^[0-9]+ [0-9a-f]{16}$' > "$work/resumed"
      if cmp -s "$work/whole" "$work/resumed"; then continue; fi
      failed=1
      echo "sim_determinism: $name $opts resumed from the $from snapshot of tick $snapshot_at differs:"
      diff "$work/whole" "$work/resumed" | head -4 || true
      [ "$from" = "$name" ] && break
    done
  done
  [ $failed -eq 0 ] && echo "sim_determinism: $name resumes from tick $snapshot_at snapshots in a new process (${#resume_runs[@]} runs)"
  return $failed
}

run "$normal" > "$work/reference"
[ "$(wc -l < "$work/reference")" -eq "$((runs * ticks))" ] || { echo "sim_determinism: the reference run is short"; exit 1; }
status=0
for b in "${builds[@]:1}"; do
  run "$b" > "$work/other"
  if cmp -s "$work/reference" "$work/other"; then
    echo "sim_determinism: $(basename "$b") matches $ticks ticks"
    continue
  fi
  status=1
  tick=$(diff <(cut -d' ' -f2 "$work/reference") <(cut -d' ' -f2 "$work/other") | grep -m1 -oE '^[0-9]+' || true)
  tick=$(((${tick:-1} - 1) % ticks))   # the runs follow one another in the output
  echo "sim_determinism: $(basename "$b") differs first at tick $tick; fields after it (reference < > other):"
  diff <(dump "$normal" "$tick") <(dump "$b" "$tick") | head -40 || true
done
for b in "${builds[@]}"; do
  resume_check "$b" || status=1
done
exit $status
