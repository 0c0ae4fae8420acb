#!/bin/sh
# The library neither ends its host nor writes to the standard streams: no
# object of librhosq.a and nothing of librhosq.so refers to exit, abort or
# the standard streams, and the shared library exports only the interface.
# Usage: check_symbols.sh LIBRHOSQ_A LIBRHOSQ_SO
set -eu
archive=$1
shared=$2
forbidden='^(exit|_exit|_Exit|abort|quick_exit|stdout|stderr|puts|printf|fprintf|putchar|perror|_ZSt4cout|_ZSt4cerr|_ZSt4clog|_ZSt9terminatev)(@.*)?$'
status=0
for library in "$archive" "$shared"; do
  found=$(nm -u "$library" 2>/dev/null | awk '{print $NF}' | grep -E "$forbidden" | sort -u || true)
  if [ -n "$found" ]; then
    echo "$library refers to:"; echo "$found"; status=1
  fi
done
# Exported: the C functions rhosq_* and the C++ functions of namespace rhosq.
exported=$(nm -D --defined-only "$shared" | awk '$2 ~ /[TDBRW]/ {print $3}' |
           grep -vE '^(rhosq_[a-z_]+|_ZNK?5rhosq[0-9A-Za-z_]*)$' || true)
if [ -n "$exported" ]; then
  echo "$shared exports more than the interface:"; echo "$exported"; status=1
fi
[ $status -eq 0 ] && echo "library symbols: no exit, abort or standard stream; only the interface exported"
exit $status
