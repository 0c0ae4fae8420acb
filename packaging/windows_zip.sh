#!/bin/bash
# Makes the Windows ZIP from a cross-built tree: the programs (multi.exe and,
# once the tree has the command-line tool, rhosq.exe), the README, the
# licence and the example request files, in one folder named after the
# version.
#
#   windows_zip.sh WINDOWS_BUILD_DIR ZIP_FILE
set -euo pipefail

build=$(realpath "$1")
zip_file=$(realpath -m "$2")
source=$(realpath "$(dirname "$0")/..")
folder=$(basename "$zip_file" .zip)

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cmake --install "$build" --prefix "$stage/install" > /dev/null
programs=(multi.exe)
[ -d "$source/cli" ] && programs+=(rhosq.exe)
mkdir -p "$stage/$folder"
for program in "${programs[@]}"; do
  cp "$stage/install/bin/$program" "$stage/$folder/"
done
cp "$source/README.md" "$source/LICENSE" "$stage/$folder/"
cp -r "$source/examples" "$stage/$folder/examples"
x86_64-w64-mingw32-strip "$stage/$folder"/*.exe

rm -f "$zip_file"
(cd "$stage" && zip -q -r -X -9 "$zip_file" "$folder")
echo "built: $zip_file ($(stat -c %s "$zip_file") bytes): ${programs[*]}"
