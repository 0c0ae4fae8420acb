#!/bin/bash
# The Windows build under wine: the unit suites that make no POSIX calls of
# their own, the command-line tool (once the tree has it), the C library's
# digits and elementary functions (libc_probe), and the
# batch program compared byte for byte with the Linux build on the
# examples and generated request files (compare_runs.sh).  Everything runs
# in one scratch WINEPREFIX, made first with wineboot; the time each part
# takes is printed.
#
#   test_windows.sh LINUX_BUILD WINDOWS_BUILD WINDOWS_TESTS_BUILD SUITE...
set -euo pipefail

linux_build=$(realpath "$1")
windows_build=$(realpath "$2")
tests_build=$(realpath "$3")
shift 3
source=$(realpath "$(dirname "$0")/../..")
version=$(head -n 1 "$source/VERSION")
wine=${WINE:-wine}

scratch=$(mktemp -d)
export WINEPREFIX="$scratch/wineprefix" WINEDEBUG=-all
trap 'wineserver -k 2>/dev/null || true; rm -rf "$scratch"' EXIT
started=$SECONDS
"$wine" wineboot -i < /dev/null > /dev/null 2>&1
echo "wine: prefix made in $((SECONDS - started)) s"

count() {   # count SUITE PASSED|SKIPPED: the number in GoogleTest's summary
  local number
  number=$(tr -d '\r' < "$scratch/$1.log" | sed -n "s/^\[  $2 *\] \([0-9]*\) test.*/\1/p")
  echo "${number:-0}"
}

# run_suite EXE SUITE: the suite under wine, its output in SUITE.log; true
# when it ends with status 0 and GoogleTest's summary of passed tests.
run_suite() {
  (cd "$scratch" && "$wine" "$1" < /dev/null > "$scratch/$2.log" 2>&1) && grep -qF '[  PASSED  ]' "$scratch/$2.log"
}

failed=0
for suite in "$@"; do
  exe=$(find "$tests_build/tests" -name "$suite.exe" -print -quit)
  mark=$SECONDS
  # A run that ends without its summary and without any failed test (wine
  # can lose the child of a death test, or the output of a run) is made
  # once more; a failed test fails at once.
  passed=yes
  run_suite "$exe" "$suite" || passed=no
  if [ "$passed" = no ] && ! grep -qF '[  FAILED  ]' "$scratch/$suite.log"; then
    echo "wine: $suite ended without its summary and no failed test; once more:"
    tr -d '\r' < "$scratch/$suite.log" | tail -n 3
    passed=yes
    run_suite "$exe" "$suite" || passed=no
  fi
  if [ "$passed" = yes ]; then
    echo "wine: $suite: $(count "$suite" PASSED) passed, $(count "$suite" SKIPPED) skipped," \
      "in $((SECONDS - mark)) s"
  else
    failed=1
    echo "wine: $suite FAILED"
    tr -d '\r' < "$scratch/$suite.log" | grep -F -A3 '[  FAILED  ]' || tail -n 20 "$scratch/$suite.log"
  fi
done

# The command-line tool: --version, and the examples of its help in its
# table format (six significant digits), the same as on Linux once the
# Windows line ends (CR LF, from the C library's text mode) are taken out;
# their rows with all digits (csv) are shown where they differ.
if [ -d "$source/cli" ]; then
  tool=$(find "$windows_build" -name rhosq.exe -type f -print -quit)
  linux_tool=$(find "$linux_build" -name rhosq -type f -perm -u+x -print -quit)
  tool_version=$("$wine" "$tool" --version < /dev/null | tr -d '\r') || tool_version=""
  if grep -qF "$version" <<< "$tool_version"; then
    echo "wine: rhosq.exe --version: $tool_version"
  else
    failed=1
    echo "wine: rhosq.exe --version FAILED: '$tool_version'"
  fi
  examples=0
  while read -r question; do
    read -ra arguments <<< "$question"
    "$linux_tool" "${arguments[@]}" < /dev/null > "$scratch/tool.linux" 2>&1 ||
      echo "status $?" >> "$scratch/tool.linux"
    { "$wine" "$tool" "${arguments[@]}" < /dev/null 2>&1 || echo "status $?"; } |
      tr -d '\r' > "$scratch/tool.windows"
    if cmp -s "$scratch/tool.linux" "$scratch/tool.windows"; then
      examples=$((examples + 1))
    else
      failed=1
      echo "wine: rhosq.exe $question differs:"
      diff "$scratch/tool.linux" "$scratch/tool.windows" || true
    fi
    # All seventeen digits can differ in the last ones (the README says so).
    "$linux_tool" "${arguments[@]}" --format csv < /dev/null > "$scratch/csv.linux" 2>&1 || true
    "$wine" "$tool" "${arguments[@]}" --format csv < /dev/null 2>&1 |
      tr -d '\r' > "$scratch/csv.windows" || true
    if ! cmp -s "$scratch/csv.linux" "$scratch/csv.windows"; then
      echo "known difference: rhosq.exe $question --format csv: $(tail -n 1 "$scratch/csv.linux")" \
        "on Linux, $(tail -n 1 "$scratch/csv.windows") on Windows"
    fi
  done < <("$linux_tool" --help | sed -n 's/^  rhosq \([a-z]*\) /\1 /p' | grep -v '^batch ')
  echo "wine: rhosq.exe: the $examples examples of its help give the same tables"
fi

# The digits the renderer rounds from must agree; the elementary functions'
# last bits are only counted.
probe_windows=$(find "$tests_build/tests" -name libc_probe.exe -print -quit)
for what in digits math; do
  "$linux_build/tests/windows/libc_probe" "$what" > "$scratch/$what.linux"
  "$wine" "$probe_windows" "$what" < /dev/null > "$scratch/$what.windows"
done
if cmp -s "$scratch/digits.linux" "$scratch/digits.windows"; then
  echo "wine: snprintf(\"%.15e\") and F10.5: the same for $(wc -l < "$scratch/digits.linux") values"
else
  failed=1
  echo "wine: snprintf(\"%.15e\") or F10.5 differ:"
  diff "$scratch/digits.linux" "$scratch/digits.windows" | head -n 10 || true
fi
paste -d ' ' "$scratch/math.linux" "$scratch/math.windows" | awk '
  { for (i = 1; i <= 6; ++i) if ($i != $(i + 6)) ++differ[i] }
  END {
    split("log(0..1) log(1..1e6) log10 exp pow(0..1,-60..60) pow(1..1e6,0..1)", name, " ")
    printf "wine: results whose last bits differ from glibc, of %d each:", NR
    for (i = 1; i <= 6; ++i) printf " %s %d", name[i], differ[i]
    printf "\n"
  }'

mark=$SECONDS
"$source/tests/windows/compare_runs.sh" "$linux_build/multi/multi" \
  "$windows_build/multi/multi.exe" "$source/examples" || failed=1
echo "wine: comparison in $((SECONDS - mark)) s; whole step $((SECONDS - started)) s"
exit "$failed"
