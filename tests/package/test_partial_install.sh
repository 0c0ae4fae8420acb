#!/bin/bash
# Trees that built one front end install what they built: the tree of
# `make rhosq` (the command-line tool and its manual page) and the tree of
# `make program` (the batch program alone), each configured afresh in a
# scratch folder, built for its targets and installed into a scratch
# prefix.  Each installs its program with its manual page, not the other
# front end, and the library whole: the outside project of tests/api
# builds and runs on the installed CMake package.
#
#   test_partial_install.sh JOBS
set -euo pipefail

jobs=${1:-2}
source=$(realpath "$(dirname "$0")/../..")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0
check() {   # check WHAT COMMAND...: one named check
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failed=1; fi
}

# tree NAME "CMAKE OPTIONS" TARGET...: configure, build the targets, install
tree() {
  local name=$1 options=$2
  shift 2
  local build="$scratch/$name"
  # shellcheck disable=SC2086 # the options are words
  cmake -S "$source" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQZ_TESTS=OFF $options \
    > "$scratch/$name.log" 2>&1 &&
    cmake --build "$build" -j "$jobs" --target "$@" >> "$scratch/$name.log" 2>&1 ||
    { tail -n 30 "$scratch/$name.log"; exit 1; }
  check "$name tree installs" install_quietly "$build" "$scratch/$name-prefix"
}
install_quietly() { cmake --install "$1" --prefix "$2" > /dev/null; }

tree tool "" rhosq_cli rhosq_man
tree program "-DQZ_CLI=OFF" multi

prefix="$scratch/tool-prefix"
check "tool tree installs bin/rhosq" test -x "$prefix/bin/rhosq"
check "tool tree installs the manual page of rhosq" test -f "$prefix/share/man/man1/rhosq.1"
check "tool tree does not install multi or its manual page" \
  test ! -e "$prefix/bin/multi" -a ! -e "$prefix/share/man/man1/multi.1"
check "installed rhosq runs" \
  grep -qxF "rhosq $(head -n 1 "$source/VERSION")" <<< "$("$prefix/bin/rhosq" --version)"

prefix="$scratch/program-prefix"
check "program tree installs bin/multi" test -x "$prefix/bin/multi"
check "program tree installs the manual page of multi" test -f "$prefix/share/man/man1/multi.1"
check "program tree does not install rhosq or its manual page" \
  test ! -e "$prefix/bin/rhosq" -a ! -e "$prefix/share/man/man1/rhosq.1"
mkdir "$scratch/run"
cp "$source/examples/proc1-high.inp" "$scratch/run/QZ.INP"
printf '  0  0  0    .05074    .47316    .07669    .00254    50     5    .30000    .95000\r\n' \
  > "$scratch/expected.out"
(cd "$scratch/run" && "$prefix/bin/multi" > /dev/null)
check "installed multi writes the README's record" cmp "$scratch/expected.out" "$scratch/run/QZ.OUT"

for name in tool program; do
  check "$name tree installs the library's package" \
    "$source/tests/api/check_install.sh" "$scratch/$name" "$source/tests/api/consumer"
done
[ "$failed" -eq 0 ]
