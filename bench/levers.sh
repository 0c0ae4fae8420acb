#!/bin/sh
# Each speed lever on its own against the plain build and the build with
# every lever: the two heavy batches of batches.py (20 exact evaluations at
# N = 100000, NVAR = 5, RHO2 = 0.9, at one point and at 20 points about the
# mean of RSQUARE), timed side by side by hyperfine on one processor, on two
# and on all that the shell may use.  Every build's QZ.OUT and console are
# compared with the plain build's first.
#
# Usage: bench/levers.sh BUILD_ROOT [RUNS]
# BUILD_ROOT holds bench-plain, bench-HOIST, bench-SKIP, bench-REUSE,
# bench-PAIR, bench-PARALLEL (each with only that lever) and bench (all).
set -eu
root=$(realpath "$1")
runs=${2:-3}
here=$(dirname "$(realpath "$0")")
all=$(nproc)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
/usr/bin/python3 "$here/batches.py" "$scratch"

builds="plain HOIST SKIP REUSE PAIR PARALLEL levered"
program() {
  if [ "$1" = levered ]; then echo "$root/bench/multi/multi"; else echo "$root/bench-$1/multi/multi"; fi
}

for batch in exact20 spread20; do
  cd "$scratch/$batch"
  "$(program plain)" > plain.console; cp QZ.OUT plain.out
  for b in $builds; do
    "$(program "$b")" > console
    cmp -s plain.console console && cmp -s plain.out QZ.OUT || { echo "$batch: $b differs"; exit 1; }
  done
  for cpus in 0 0,1 "0-$((all - 1))"; do
    echo "== $batch on processors $cpus"
    set --
    for b in $builds; do set -- "$@" -n "$b" "taskset -c $cpus $(program "$b") > /dev/null"; done
    hyperfine --style none --warmup 1 --runs "$runs" --export-json "$scratch/times.json" "$@" > /dev/null
    /usr/bin/python3 - "$scratch/times.json" <<'SUMMARY'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
plain = results[0]["median"]
for r in results:
    print(f"  {r['command']:<9} {r['median'] * 1e3:9.1f} ms   x{r['median'] / plain:.3f} of plain")
SUMMARY
  done
done
