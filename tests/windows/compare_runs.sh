#!/bin/bash
# Runs the Linux and the Windows build of the batch program on the same
# request files and compares QZ.OUT, standard output, standard error and the
# exit status byte for byte.
#
#   compare_runs.sh LINUX_MULTI WINDOWS_MULTI_EXE EXAMPLES_DIR
#
# The Windows program runs under wine (WINE, default `wine`), in the
# WINEPREFIX given or else in a scratch one.  The request files are the
# examples and the cases written below: every procedure with both accuracy
# settings and several requests, the free-form reading rules, CR LF line
# ends, a Ctrl-Z (0x1A) byte in a request line, and the error reports (a
# result file that cannot be opened among them).  Each run starts in a fresh
# directory whose QZ.OUT holds an earlier result, so that its truncation (or
# its keeping) is compared too.  Prints one line per
# difference and a closing "N passed, N failed"; exits 1 on any difference,
# except on the console of the requests known to differ there (named
# known-console-*: the C libraries' logarithms and powers differ in the last
# bit, and a search then takes a different number of steps; the README says
# so), whose other files must still agree.
set -euo pipefail

linux_multi=$(realpath "$1")
windows_multi=$(realpath "$2")
examples=$(realpath "$3")
wine=${WINE:-wine}

scratch=$(mktemp -d)
export WINEDEBUG=-all
if [ -z "${WINEPREFIX:-}" ]; then
  export WINEPREFIX="$scratch/wineprefix"
  trap 'wineserver -k 2>/dev/null || true; rm -rf "$scratch"' EXIT
  "$wine" wineboot -i < /dev/null > /dev/null 2>&1
else
  trap 'rm -rf "$scratch"' EXIT
fi

cases="$scratch/cases"
mkdir -p "$cases"
# case NAME BYTES: a request file, written with printf's escapes.
case_file() { printf "$2" > "$cases/$1.inp"; }

for iacc in 1 0; do
  setting=$([ "$iacc" = 1 ] && echo high || echo fast)
  case_file "proc1-$setting" "1 $iacc 4\n50 5 0.3 0.95\n100 3 0.1 0.90\n20 10 0.6 0.99\n30 4 0.01 0.95\n"
  case_file "proc2-$setting" "2 $iacc 4\n50 5 0.2 0.05\n200 11 0.05 0.01\n30 2 0.5 0.10\n117000 6 0.0001 0.05\n"
  case_file "proc3-$setting" "3 $iacc 3\n5 0.2 0.05 0.80\n3 0.1 0.01 0.90\n4 0.3 0.05 1\n"
  case_file "proc4-$setting" "4 $iacc 4\n50 5 0.3 0.95\n50 5 0.0 0.5\n100 8 0.5 0.05\n25 3 0.9 0.99\n"
  case_file "proc5-$setting" "5 $iacc 4\n50 5 0.3 0.2\n100 3 0.05 0.0\n20 4 0.9 0.5\n60 7 0.25 0.25\n"
  case_file "perfect-fit-$setting" "1 $iacc 1\n40 4 1 0.95\n"
  case_file "other-procedure-$setting" "9 $iacc 0\n60 3 0.4 0.9\n"
done
case_file other-setting "4 2 2\n40 4 0.3 0.9\n80 6 0.2 0.1\n"
case_file free-form "5 1 4\n40,4,0.5,0.3\n,,0.6,0.2\n2*, 0.4 0.1 extra values\n\t16#1E 3 3D-1 /\n"
case_file repeat-counts "5 2*0\n50 5 .3 2E-1\n"
case_file spread-lines "5 1 1\n40 4\n\n0.9 0.3\n"
case_file crlf "1 1 2\r\n50 5 0.3 0.95\r\n40 4 0.2 0.9\r\n"
case_file crlf-free-form "5 0 3\r\n40,4,0.5,0.3\r\n,,0.6,0.2\r\n2*, 0.4 0.1\r\n"
case_file ctrl-z-after-values "5 1 2\n50 5 0.3 0.2 \x1a rest\n100 3 0.05 0.1\n"
case_file ctrl-z-in-value "5 0 1\n50 5 0.3\x1a 0.2\n"
case_file negative-nprob "2 1 -1\n50 5 0.2 0.05\n"
case_file empty-file ""
case_file missing-request-file ""
case_file too-few-requests "2 1 3\n50 5 0.2 0.05\n"
case_file invalid-integer "5 1 1\n25.0 5 0.3 0.2\n"
case_file integer-out-of-range "5 1 1\n2147483648 5 0.3 0.2\n"
case_file invalid-real "2 0 2\n50 5 0.2 0.05\n50 5 abc 0.05\n"
case_file real-out-of-range "5 1 1\n50 5 1E400 0.2\n"
case_file zero-repeat-count "5 1 1\n0*5 5 0.3 0.2\n"
case_file sqrt-domain "4 0 2\n40 4 0.3 0.9\n40 4 -0.5 0.9\n"
case_file log10-singular "5 1 2\n50 5 0.3 0.2\n50 5 0.3 1\n"
case_file log-domain "5 1 1\n50 5 0.3 -0.2\n"
case_file values-out-of-range-fast "5 0 3\n50 5 0.3 1E300\n50 5 1E300 0.2\n50 -5 0.3 0.2\n"
case_file values-out-of-range-high "1 1 2\n50 5 0.3 1E300\n50 300 0.3 0.95\n"
case_file result-file-is-a-folder "5 1 1\n50 5 0.3 0.2\n"
case_file known-console-lower-bound "1 1 1\n154 4 0.0523 0.95\n"
case_file known-console-refined-bound "1 1 1\n321 10 0.0777 0.99\n"

passed=0
failed=0
run() {   # run DIR PROGRAM...
  local dir=$1
  shift
  cd "$dir"
  "$@" < /dev/null > stdout 2> stderr && echo 0 > status || echo $? > status
  cd - > /dev/null
}
for request in "$examples"/*.inp "$cases"/*.inp; do
  name=$(basename "$request" .inp)
  for side in linux windows; do
    mkdir -p "$scratch/$side/$name"
    [ "$name" = missing-request-file ] || cp "$request" "$scratch/$side/$name/QZ.INP"
    if [ "$name" = result-file-is-a-folder ]; then
      mkdir "$scratch/$side/$name/QZ.OUT"
    else
      printf '  0    .12345    .67890    50     5    .30000    .20000\r\n' > "$scratch/$side/$name/QZ.OUT"
    fi
  done
  run "$scratch/linux/$name" "$linux_multi"
  run "$scratch/windows/$name" "$wine" "$windows_multi"
  for file in QZ.OUT stdout stderr status; do
    [ -d "$scratch/linux/$name/$file" ] && continue
    if cmp -s "$scratch/linux/$name/$file" "$scratch/windows/$name/$file"; then
      passed=$((passed + 1))
    elif [ "$file" = stdout ] && [[ "$name" == known-console-* ]]; then
      echo "known difference: $name: stdout (the steps of a search)"
    else
      failed=$((failed + 1))
      echo "differs: $name: $file"
      cmp "$scratch/linux/$name/$file" "$scratch/windows/$name/$file" || true
    fi
  done
done
echo "windows: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
