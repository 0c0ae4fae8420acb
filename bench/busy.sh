#!/bin/sh
# Whole batches on a busy machine: the program on one processor against the
# program on several, while as many endless loops as LOAD share those
# processors with it (each loop confined to them, so that the rest of the
# machine is left alone).  A worker that waits for a processor must not
# hold up the run: the main thread computes every request that no worker
# has begun, so the run on several processors should take at most about as
# long as the run on one.  Every run's QZ.OUT and console are compared with
# the one-processor run's first; the table at the end gives the mean times
# and the ratio of several processors to one (at most 1.10 is the aim).
#
# Usage: bench/busy.sh PROGRAM [CPUS [LOAD [RUNS [BATCH...]]]]
#   CPUS   the processors to run on, as taskset takes them (default 0,1)
#   LOAD   the number of endless loops on them (default 3)
#   BATCH  names from batches.py (default proc1 proc4 proc5)
set -eu
program=$(realpath "$1")
cpus=${2:-0,1}
load=${3:-3}
runs=${4:-5}
shift $(($# < 4 ? $# : 4))
batches=${*:-proc1 proc4 proc5}
first=$(echo "$cpus" | cut -d, -f1 | cut -d- -f1)
here=$(dirname "$(realpath "$0")")
scratch=$(mktemp -d)
loops=""
trap 'for p in $loops; do kill "$p" 2>/dev/null || true; done; rm -rf "$scratch"' EXIT
/usr/bin/python3 "$here/batches.py" "$scratch"

for k in $(seq "$load"); do
  taskset -c "$cpus" sh -c 'while :; do :; done' &
  loops="$loops $!"
done

for batch in $batches; do
  cd "$scratch/$batch"
  taskset -c "$first" "$program" > one.console; cp QZ.OUT one.out
  taskset -c "$cpus" "$program" > all.console
  cmp -s one.console all.console && cmp -s one.out QZ.OUT || { echo "$batch: outputs differ"; exit 1; }
  echo "== $batch: $(sed -n 1p QZ.INP | cut -d' ' -f3) requests, processors $cpus, $load loops"
  hyperfine -N --style basic --warmup 1 --runs "$runs" --export-json "$scratch/$batch.json" \
    -n "1 processor" "taskset -c $first $program" \
    -n "processors $cpus" "taskset -c $cpus $program"
done

/usr/bin/python3 - "$scratch" $batches <<'PY'
import json, os, sys
scratch, batches = sys.argv[1], sys.argv[2:]
print(f"\n{'batch':8} {'1 processor':>12} {'several':>10} {'ratio':>7}")
for b in batches:
    one, several = [r["mean"] for r in json.load(open(os.path.join(scratch, b + ".json")))["results"]]
    print(f"{b:8} {one * 1e3:9.1f} ms {several * 1e3:7.1f} ms {several / one:6.2f}{'' if several <= 1.1 * one else '  slower'}")
PY
