#!/bin/bash
# Builds the Debian package in a built release tree, checks it with lintian
# (no error allowed), extracts it into a scratch root with `dpkg -x` and runs
# what it holds from there: multi on an example request file, compared byte
# for byte with the record the README shows and with the build tree's own
# program; the command-line tool's --version, once the tree has one; and a
# program built against the packaged library through its CMake package.
#
#   test_deb.sh BUILD_DIR
set -euo pipefail

build=$(realpath "$1")
source=$(realpath "$(dirname "$0")/../..")
version=$(head -n 1 "$source/VERSION")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
passed=0
failed=0
check() {   # check WHAT COMMAND...: one named check
  local what=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED: $what"
  fi
}

rm -f "$build"/rhosq_*.deb
(cd "$build" && cpack -G DEB > "$scratch/cpack.log") || { cat "$scratch/cpack.log"; exit 1; }
package=$(ls "$build"/rhosq_"$version"-*_*.deb)
echo "package: $(basename "$package"), $(stat -c %s "$package") bytes"
check "lintian reports no error" lintian --fail-on error "$package"
check "package is named rhosq" test "$(dpkg-deb -f "$package" Package)" = rhosq
check "dependencies come from dpkg-shlibdeps" grep -q "libc6 (>= " <<< "$(dpkg-deb -f "$package" Depends)"

root="$scratch/root"
dpkg -x "$package" "$root"
for file in usr/bin/multi usr/share/man/man1/multi.1.gz usr/share/doc/rhosq/copyright \
            usr/share/doc/rhosq/changelog.Debian.gz usr/share/doc/rhosq/README.md \
            usr/share/doc/rhosq/examples/proc1-high.inp usr/include/rhosq/rhosq.h \
            usr/lib/librhosq.a usr/lib/cmake/rhosq/rhosqConfig.cmake; do
  check "package holds $file" test -f "$root/$file"
done
check "manual page is a gzip file" gzip -t "$root/usr/share/man/man1/multi.1.gz"
# The hand-written files name the version being packaged.
check "changelog's latest entry is $version-1" \
  grep -q "^rhosq ($version-1) " <(zcat "$root/usr/share/doc/rhosq/changelog.Debian.gz")
check "manual page of multi names rhosq $version" \
  grep -q "^\.TH MULTI 1 .* \"rhosq $version\"" <(zcat "$root/usr/share/man/man1/multi.1.gz")
check "no file is writable by group or others" \
  test -z "$(find "$root" -perm /022 ! -type l)"

# multi from the package on the README's example.
run_example() {   # run_example PROGRAM DIR
  mkdir -p "$2"
  cp "$root/usr/share/doc/rhosq/examples/proc1-high.inp" "$2/QZ.INP"
  (cd "$2" && "$1" > stdout 2> stderr && echo 0 > status || echo $? > status)
}
run_example "$root/usr/bin/multi" "$scratch/packaged"
run_example "$build/multi/multi" "$scratch/built"
printf '  0  0  0    .05074    .47316    .07669    .00254    50     5    .30000    .95000\r\n' \
  > "$scratch/expected.out"
check "packaged multi writes the README's record" cmp "$scratch/expected.out" "$scratch/packaged/QZ.OUT"
for file in stdout stderr status; do
  check "packaged multi: same $file as the built one" \
    cmp "$scratch/built/$file" "$scratch/packaged/$file"
done

# The command-line tool, required once the source tree has it.
if [ -d "$source/cli" ]; then
  check "package holds the manual page of rhosq" test -f "$root/usr/share/man/man1/rhosq.1.gz"
  tool_version=$(LD_LIBRARY_PATH="$root/usr/lib" "$root/usr/bin/rhosq" --version) || tool_version=""
  check "packaged rhosq --version names $version" grep -qF "$version" <<< "$tool_version"
else
  echo "no command-line tool in this tree: rhosq --version not checked"
fi

# The library's outside project (tests/api/consumer), built against the
# packaged library.
cmake -S "$source/tests/api/consumer" -B "$scratch/consumer" \
  -DCMAKE_PREFIX_PATH="$root/usr" > "$scratch/consumer.log" 2>&1 &&
  cmake --build "$scratch/consumer" >> "$scratch/consumer.log" 2>&1 ||
  cat "$scratch/consumer.log"
for kind in shared static; do
  output=$(LD_LIBRARY_PATH="$root/usr/lib" "$scratch/consumer/consumer_$kind" 2>&1) || true
  check "program linked with the packaged $kind library" \
    test "$output" = "rhosq $version: interval 0.08831 to 0.37921, power 0.86652"
done

echo "package: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
