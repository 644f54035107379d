#!/usr/bin/env bash
# Programs no one here wrote, from the npm registry, run by the tool outside fast mode (--no-fast), with node's output
# as the oracle. Each driver here names its package on its first line, as Bench/jscript/programs do
# (// npm: NAME@VERSION INTEGRITY FILE...; Bench/jscript/fetch.sh checks the tarball's integrity); the library files
# and then the driver run as one script. The programs of `expected` must give node's output; the others are reported.
# Exit 77 (skipped) when node is missing or the registry cannot be reached.
# Usage: run.sh AMBREL CACHE_DIR
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
fetch=$here/../../../Bench/jscript/fetch.sh
ambrel=$1
cache=$2
expected=" json3 lz-string underscore crypto-js esprima showdown octane-richards octane-deltablue octane-crypto octane-raytrace octane-earley-boyer octane-regexp octane-splay octane-navier-stokes "

if ! command -v node >/dev/null; then
  echo "node is not installed: skipped"
  exit 77
fi
mkdir -p "$cache"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
matched=0 total=0 fetched=0
failures=()
for driver in "$here"/*.js; do
  name=$(basename "$driver" .js)
  total=$((total + 1))
  if ! files=$("$fetch" "$driver" "$cache" 2>"$work/fetch"); then
    echo "$name: not fetched: $(tr '\n' ' ' <"$work/fetch")"
    continue
  fi
  fetched=$((fetched + 1))
  mapfile -t libraries <<<"$files"
  cat "${libraries[@]}" "$driver" >"$work/$name.js"
  node "$here/classic-script.cjs" "$work/$name.js" >"$work/$name.node" 2>&1
  timeout 300 "$ambrel" run --no-fast --timeout 240 "$work/$name.js" >"$work/$name.ambrel" 2>&1
  if cmp -s "$work/$name.node" "$work/$name.ambrel"; then
    echo "$name: node's output"
    matched=$((matched + 1))
  else
    echo "$name: not node's output; the first differences:"
    diff "$work/$name.node" "$work/$name.ambrel" | head -n 8 | cut -c1-200
    [[ $expected == *" $name "* ]] && failures+=("$name")
  fi
done
if ((fetched == 0)); then
  echo "the npm registry could not be reached: skipped"
  exit 77
fi
echo "Real programs outside fast mode: $matched of $total give node's output"
if ((${#failures[@]})); then
  echo "expected to give node's output and did not: ${failures[*]}"
  exit 1
fi
