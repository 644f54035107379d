#!/usr/bin/env bash
# The library files a workload of programs/ runs on, fetched from the npm registry into a cache folder.
# The workload's first line names them: // npm: NAME@VERSION INTEGRITY FILE...
# The package's tarball must have that integrity (sha512), else nothing is printed and the exit code is 1.
# Prints the library files' paths, one a line, in the order the line gives.
# Usage: Bench/jscript/fetch.sh WORKLOAD CACHE_DIR
set -euo pipefail

workload=$1
cache=$2
line=$(head -n 1 "$workload")
if [[ $line != "// npm: "* ]]; then
  echo "$workload: its first line does not name an npm package (// npm: NAME@VERSION INTEGRITY FILE...)" >&2
  exit 1
fi
read -r spec integrity files <<<"${line#// npm: }"
folder=$cache/$spec
if [[ ! -d $folder/package ]]; then
  staging=$(mktemp -d "$cache/.fetch.XXXXXX")
  trap 'rm -rf "$staging"' EXIT
  tarball=$(cd "$staging" && npm pack --silent "$spec" 2>/dev/null | tail -n 1)
  if [[ -z $tarball || ! -f $staging/$tarball ]]; then
    echo "$spec: npm pack failed" >&2
    exit 1
  fi
  actual=sha512-$(openssl dgst -sha512 -binary "$staging/$tarball" | base64 -w0)
  if [[ $actual != "$integrity" ]]; then
    echo "$spec: the tarball's integrity is $actual, expected $integrity" >&2
    exit 1
  fi
  tar -xzf "$staging/$tarball" -C "$staging"
  mkdir -p "$folder"
  mv "$staging/package" "$folder/package"
fi
for file in $files; do
  echo "$folder/package/$file"
done
