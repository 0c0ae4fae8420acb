#!/bin/sh
# Installs the build tree into a scratch prefix and builds and runs a small
# outside project against it with find_package(rhosq).
# Usage: check_install.sh BUILD_DIR CONSUMER_SOURCE_DIR
set -eu
build=$1
consumer=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
cmake -S "$consumer" -B "$scratch/build" -DCMAKE_PREFIX_PATH="$scratch/prefix" \
      -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$scratch/build" >/dev/null
expected="rhosq $(cat "$consumer/../../../VERSION"): interval 0.08831 to 0.37921, power 0.86652"
for program in consumer_shared consumer_static; do
  got=$(LD_LIBRARY_PATH="$scratch/prefix/lib" "$scratch/build/$program")
  if [ "$got" != "$expected" ]; then
    echo "$program printed: $got"; echo "expected:         $expected"; exit 1
  fi
done
# The shared one runs from the installed library, not the build tree's.
LD_LIBRARY_PATH="$scratch/prefix/lib" ldd "$scratch/build/consumer_shared" | grep -q "$scratch/prefix/lib/librhosq" ||
  { echo "consumer_shared does not load the installed library"; exit 1; }
echo "installed library: found by find_package, both programs print: $expected"
