#!/usr/bin/env bash
# The JScript workloads (workloads/*.js) in node, Jint and Ambrel, interleaved: every repetition runs
# each workload in a fresh process of each engine. Prints one markdown table on stdout (progress on
# stderr). Usage: Bench/jscript/run.sh [BUILD_DIR [REPETITIONS]], defaults build and 5.
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build_dir=$(realpath -m "${1:-build}")
repetitions=${2:-5}
bench=$build_dir/bin/ambrel_bench
jint_peer=$build_dir/bench-peers/bin/JintPeer/release/JintPeer.dll
workloads=(fib numeric string sort objects)
# Each process: runs for warm-up (at least 300 ms and 3 runs), then the measured runs (700 ms, 5 runs).
budget=(300 3 700 5)

if [[ ! -x $bench ]]; then
  echo "No $bench: build first (cmake -S . -B $build_dir && cmake --build $build_dir -j8)." >&2
  exit 2
fi

results=$(mktemp)
trap 'rm -f "$results"' EXIT
started=$SECONDS
step() {
  echo "[$((SECONDS - started))s] $*" >&2
}

if ! command -v node >/dev/null; then
  step "installing node (apt-get install -y nodejs)"
  apt-get install -y nodejs >/dev/null 2>&1 || true
fi
if ! command -v node >/dev/null; then
  step "node is missing and could not be installed: its column is skipped"
  printf 'skipped\tnode\tnode is not installed\n' >>"$results"
fi

step "building the Jint peer"
if ! dotnet build "$here/../peers/JintPeer/JintPeer.csproj" -c Release --artifacts-path "$build_dir/bench-peers" \
  -nologo -v:q >"$results.build" 2>&1; then
  cat "$results.build" >&2
  printf 'skipped\tjint\tthe Jint peer did not build\n' >>"$results"
fi
rm -f "$results.build"

# The checksum of a workload: the value of run() in the first engine that gave one.
checksum_of() {
  awk -F'\t' -v prefix="jscript/$1/" '$1 == "result" && index($2, prefix) == 1 { sub(/^checksum /, "", $5); print $5; exit }' "$results"
}

for ((r = 1; r <= repetitions; r++)); do
  step "repetition $r of $repetitions"
  for name in "${workloads[@]}"; do
    file=$here/workloads/$name.js
    if command -v node >/dev/null; then
      node "$here/node-driver.js" "$file" "jscript/$name/node" "${budget[@]}" >>"$results" \
        || printf 'skipped\tjscript/%s/node\tnode failed\n' "$name" >>"$results"
    fi
    if [[ -f $jint_peer ]]; then
      dotnet "$jint_peer" "$file" "jscript/$name/jint" "${budget[@]}" >>"$results" \
        || printf 'skipped\tjscript/%s/jint\tthe Jint peer failed\n' "$name" >>"$results"
    fi
    expected=$(checksum_of "$name")
    if [[ -z $expected ]]; then
      printf 'skipped\tjscript/%s/ambrel\tno peer gave a checksum to compare with\n' "$name" >>"$results"
      continue
    fi
    "$bench" jscript "$file" "jscript/$name/ambrel" "$expected" "${budget[@]}" >>"$results"
  done
done
step "done"

echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//'); node $(node --version 2>/dev/null || echo missing); run took $((SECONDS - started)) s, $repetitions repetitions."
echo
awk -F'\t' -v workloads="${workloads[*]}" -f "$here/table.awk" "$results"
