#!/usr/bin/env bash
# check-layers.sh [ROOT]: fails when a source includes a header of a layer it
# may not include (docs/architecture.md, "Layers"), naming each such line.
# A quoted include is taken as the project's header it names: beside the
# including file, else below src/, else in the Linux stand-in (src/win32/),
# else the public include/. Angle brackets are the platform's and the
# standard library's (only the latter in the codec).
set -euo pipefail
root=${1:-$(dirname "$0")/..}
cd "$root"

# What each folder may include besides itself.
declare -A may_include=(
  [src/codec]=""
  [src/util]=""
  [src/archive]="util codec"
  [src/ui]="archive util"
  [src/api]="ui archive util codec include"
  [tools/kq5]="api ui archive util codec"
  [tools/kqdec]="api ui archive util codec"
  [tools/kq5host]="include"
  [tools/kq5stream]="codec"
  [bench]="codec"
)
# The stand-in's own headers (host names, descriptors as handles) stay below
# util: only these files convert host paths.
host_path_files=" src/util/crt_files.cpp src/util/input_file.cpp src/util/output_tree.cpp "

# The layer of an included name, seen from the folder of the including file.
layer_of() {
  local dir=$1 name=$2
  if [ -f "$dir/$name" ]; then
    layer_of_path "$dir/$name"
  elif [ -f "src/$name" ]; then
    layer_of_path "src/$name"
  elif [ -f "src/win32/$name" ]; then
    echo win32
  elif [ -f "include/$name" ]; then
    echo include
  else
    echo unknown
  fi
}

# src/LAYER/... -> LAYER; anything else -> its folder.
layer_of_path() {
  local path=${1#./}
  [[ $path == *..* ]] && path=$(realpath -m --relative-to=. "$path")
  case $path in
    src/*) path=${path#src/}; echo "${path%%/*}" ;;
    *) dirname "$path" ;;
  esac
}

broken=0
# The codec is standard C++ only: no header of the platform, not even one
# in angle brackets (the standard's own have no suffix).
while IFS=: read -r file line text; do
  echo "$file:$line: $text: the codec includes only the standard library" >&2
  broken=1
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<[^>]*[./][^>]*>' src/codec || true)

for folder in "${!may_include[@]}"; do
  [ -d "$folder" ] || continue
  own=$(layer_of_path "$folder/x")
  allowed=" $own ${may_include[$folder]} "
  while IFS= read -r -d '' file; do
    while IFS=: read -r line name; do
      layer=$(layer_of "$(dirname "$file")" "$name")
      case $layer in
        win32)
          [[ $host_path_files == *" $file "* ]] && continue
          reason="the stand-in's headers belong to the files that convert host paths" ;;
        unknown)
          # A header of another tree (the tests' builders for the tool's
          # test programs): not a layer of the product.
          [[ $folder == tools/* ]] && continue
          reason="no such header of the project" ;;
        *)
          [[ $allowed == *" $layer "* ]] && continue
          reason="$own may include only:${may_include[$folder]:- nothing of the project}" ;;
      esac
      echo "$file:$line: #include \"$name\" ($layer): $reason" >&2
      broken=1
    done < <(awk 'match($0, /^[ \t]*#[ \t]*include[ \t]*"[^"]+"/) {
                    name = substr($0, RSTART, RLENGTH); sub(/^[^"]*"/, "", name)
                    sub(/"$/, "", name); print NR ":" name }' "$file")
  done < <(find "$folder" -type f \( -name '*.c' -o -name '*.cpp' -o -name '*.h' \) -print0)
done
exit $broken
