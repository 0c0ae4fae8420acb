#!/bin/sh
# Whole batches of the program on one processor, on two and on all that the
# shell may use, measured side by side by hyperfine (the one-processor run
# takes the one-at-a-time path).  The batches come from batches.py: 20 exact
# evaluations at N = 100000, then 1000 ordinary high-accuracy requests of
# each procedure.  Every run's QZ.OUT and console are compared with the
# one-processor run's first.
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

for batch in exact20 proc1 proc2 proc3 proc4 proc5; do
  cd "$scratch/$batch"
  taskset -c 0 "$program" > one.console; cp QZ.OUT one.out
  "$program" > all.console
  cmp -s one.console all.console && cmp -s one.out QZ.OUT || { echo "$batch: outputs differ"; exit 1; }
  echo "== $batch: $(sed -n 1p QZ.INP | cut -d' ' -f3) requests, $all processors"
  hyperfine --style basic --warmup 1 --runs "$runs" \
    -n "1 processor" "taskset -c 0 $program > /dev/null" \
    -n "2 processors" "taskset -c 0,1 $program > /dev/null" \
    -n "$all processors" "$program > /dev/null"
done
