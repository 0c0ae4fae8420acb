#!/bin/bash
# The command-line tool on a grid of 10,000 rows: the wall-clock time on one
# thread and on every core, the speed-up, and a check that both wrote the
# same bytes.  Each run is repeated and the fastest kept.
#
#   bench/cli_grid.sh [PATH-TO-RHOSQ] [REPEATS]
set -euo pipefail
rhosq=${1:-build/release/cli/rhosq}
repeats=${2:-3}
cores=$(nproc)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Fastest wall-clock seconds of `repeats` runs of the arguments; the output
# of the last run is kept in $scratch/$name.
fastest() {
  local name=$1; shift
  local best=""
  for _ in $(seq "$repeats"); do
    /usr/bin/time -f "%e" -o "$scratch/time" "$rhosq" "$@" --format csv > "$scratch/$name"
    local t; t=$(cat "$scratch/time")
    if [ -z "$best" ] || awk -v a="$t" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$t; fi
  done
  echo "$best"
}

measure() {
  local label=$1; shift
  local rows; rows=$(( $("$rhosq" "$@" --format csv --threads "$cores" | wc -l) - 1 ))
  local one all
  one=$(fastest one "$@" --threads 1)
  all=$(fastest all "$@" --threads "$cores")
  cmp -s "$scratch/one" "$scratch/all" || { echo "$label: the outputs differ" >&2; exit 1; }
  awk -v l="$label" -v r="$rows" -v o="$one" -v a="$all" -v c="$cores" 'BEGIN {
    printf "%-48s %6d rows  1 thread %7.2f s  %2d threads %6.2f s  speed-up %5.2f\n",
           l, r, o, c, a, (a > 0 ? o / a : 0) }'
}

measure "interval (n 20:519, k 1:4, rsq 0.05:0.25:0.05)" \
  interval --n 20:519 --predictors 1:4 --rsq 0.05:0.25:0.05
measure "quantile (n 20:519, k 1:4, rho2 0.1:0.5:0.1)" \
  quantile --n 20:519 --predictors 1:4 --rho2 0.1:0.5:0.1 --p 0.95
measure "power (n 20:2019, k 1:5, rho2 0.1)" \
  power --n 20:2019 --predictors 1:5 --rho2 0.1
