#!/bin/sh
# Whole batches of the program on one processor, on two and on all that the
# shell may use, measured side by side by hyperfine (the one-processor run
# takes the one-at-a-time path).  The batches come from batches.py: 20 exact
# evaluations at N = 100000 (at one point and at 20), then 1000 ordinary high-accuracy requests of
# each procedure (a request file holds one procedure, so the batch of all
# procedures is the five files one after another).  Every run's QZ.OUT and
# console are compared with the one-processor run's first.  The table at
# the end gives each batch's mean times and the speed-ups over one
# processor, and for all five procedures together the sums of their times.
#
# Usage: bench/parallel.sh PROGRAM [RUNS]
set -eu
program=$(realpath "$1")
runs=${2:-5}
here=$(dirname "$(realpath "$0")")
all=$(nproc)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
/usr/bin/python3 "$here/batches.py" "$scratch"

batches="exact20 spread20 proc1 proc2 proc3 proc4 proc5"
for batch in $batches; do
  cd "$scratch/$batch"
  taskset -c 0 "$program" > one.console; cp QZ.OUT one.out
  "$program" > all.console
  cmp -s one.console all.console && cmp -s one.out QZ.OUT || { echo "$batch: outputs differ"; exit 1; }
  echo "== $batch: $(sed -n 1p QZ.INP | cut -d' ' -f3) requests, $all processors"
  hyperfine -N --style basic --warmup 1 --runs "$runs" --export-json "$scratch/$batch.json" \
    -n "1 processor" "taskset -c 0 $program" \
    -n "2 processors" "taskset -c 0,1 $program" \
    -n "$all processors" "$program"
done

/usr/bin/python3 - "$scratch" $batches <<'EOF'
import json, os, sys
scratch, batches = sys.argv[1], sys.argv[2:]
means = {b: [r["mean"] for r in json.load(open(os.path.join(scratch, b + ".json")))["results"]]
         for b in batches}
means["proc1-5"] = [sum(means[f"proc{p}"][k] for p in range(1, 6)) for k in range(3)]
print(f"\n{'batch':8} {'1 processor':>12} {'2':>10} {'all':>10} {'1/2':>7} {'1/all':>7}")
for b, (one, two, every) in means.items():
    print(f"{b:8} {one * 1e3:9.1f} ms {two * 1e3:7.1f} ms {every * 1e3:7.1f} ms"
          f" {one / two:6.2f}x {one / every:6.2f}x")
EOF
