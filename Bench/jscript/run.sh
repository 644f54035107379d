#!/usr/bin/env bash
# The JScript workloads (workloads/*.js, in fast mode) and the real programs (programs/*.js, their libraries
# fetched from the npm registry, in compatibility mode) in node, Jint and Ambrel, interleaved: every repetition
# runs each workload in a fresh process of each engine. Prints markdown tables on stdout (progress on stderr).
# Usage: Bench/jscript/run.sh [BUILD_DIR [REPETITIONS]], defaults build and 5. The libraries are kept in
# $AMBREL_BENCH_CACHE (default ~/.cache/ambrel-bench).
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build_dir=$(realpath -m "${1:-build}")
repetitions=${2:-5}
bench=$build_dir/bin/ambrel_bench
jint_peer=$build_dir/bench-peers/bin/JintPeer/release/JintPeer.dll
phases_peer=$build_dir/bench-peers/bin/JScriptCompilePhases/release/JScriptCompilePhases.dll
workloads=(fib numeric string sort objects appends regexps)
programs=(json3 esprima lz-string crypto-js underscore showdown
  octane-richards octane-deltablue octane-crypto octane-raytrace octane-earley-boyer octane-regexp octane-splay octane-navier-stokes)
cache=${AMBREL_BENCH_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/ambrel-bench}
# Each process: runs for warm-up (at least 300 ms and 3 runs), then the measured runs (700 ms, 5 runs).
budget=(300 3 700 5)

if [[ ! -x $bench ]]; then
  echo "No $bench: build first (cmake -S . -B $build_dir && cmake --build $build_dir -j8)." >&2
  exit 2
fi

results=$(mktemp)
trap 'rm -f "$results"' EXIT
started=$SECONDS
load_at_start=$(cut -d' ' -f1-3 /proc/loadavg)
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
step "building the compile-phases peer"
if ! dotnet build "$here/../peers/JScriptCompilePhases/JScriptCompilePhases.csproj" -c Release --artifacts-path "$build_dir/bench-peers" \
  -nologo -v:q >"$results.build" 2>&1; then
  cat "$results.build" >&2
fi
rm -f "$results.build"

# The library files of each program, fetched once (a program whose fetch fails is skipped), then the files of
# programs/ its `// with: FILE...` line names.
declare -A libraries
fetched=()
mkdir -p "$cache"
for name in "${programs[@]}"; do
  step "fetching the libraries of $name"
  if files=$("$here/fetch.sh" "$here/programs/$name.js" "$cache" 2>"$results.fetch"); then
    libraries[$name]=$(echo $files)
    for file in $(sed -n 's|^// with: ||p' "$here/programs/$name.js"); do
      libraries[$name]+=" $here/programs/$file"
    done
    fetched+=("$name")
  else
    for engine in node jint ambrel; do
      printf 'skipped\tjscript/%s/%s\tthe libraries could not be fetched: %s\n' "$name" "$engine" "$(tr '\n' ' ' <"$results.fetch")" >>"$results"
    done
  fi
  rm -f "$results.fetch"
done

# The checksum of a workload: the value of run() in the first engine that gave one.
checksum_of() {
  awk -F'\t' -v prefix="jscript/$1/" '$1 == "result" && index($2, prefix) == 1 && $5 ~ /^checksum / { sub(/^checksum /, "", $5); print $5; exit }' "$results"
}

# One workload in each engine: NAME FILE MODE PRELUDE LIBRARY...
run_workload() {
  local name=$1 file=$2 mode=$3 prelude=$4
  shift 4
  if command -v node >/dev/null; then
    node "$here/node-driver.js" "$file" "jscript/$name/node" "${budget[@]}" "$prelude" "$@" >>"$results" \
      || printf 'skipped\tjscript/%s/node\tnode failed\n' "$name" >>"$results"
  fi
  if [[ -f $jint_peer ]]; then
    dotnet "$jint_peer" "$file" "jscript/$name/jint" "${budget[@]}" "$prelude" "$@" >>"$results" \
      || printf 'skipped\tjscript/%s/jint\tthe Jint peer failed\n' "$name" >>"$results"
  fi
  local expected
  expected=$(checksum_of "$name")
  if [[ -z $expected ]]; then
    printf 'skipped\tjscript/%s/ambrel\tno peer gave a checksum to compare with\n' "$name" >>"$results"
    return
  fi
  "$bench" jscript "$file" "jscript/$name/ambrel" "$expected" "${budget[@]}" "$mode" "$prelude" "$@" >>"$results"
}

for ((r = 1; r <= repetitions; r++)); do
  step "repetition $r of $repetitions"
  for name in "${workloads[@]}"; do
    run_workload "$name" "$here/workloads/$name.js" fast ""
  done
  for name in "${fetched[@]}"; do
    file=$here/programs/$name.js
    # shellcheck disable=SC2086 # the library paths, split on spaces
    run_workload "$name" "$file" no-fast "$(sed -n 's|^// prelude: ||p' "$file")" ${libraries[$name]}
  done
done
# Where the compile time goes: the JScript front end and Roslyn, each program once in a fresh process.
if [[ -f $phases_peer ]]; then
  for name in "${fetched[@]}"; do
    step "compile phases of $name"
    # shellcheck disable=SC2086 # the library paths, split on spaces
    dotnet "$phases_peer" "compile/$name" no-fast ${libraries[$name]} >>"$results" \
      || printf 'skipped\tcompile/%s\tthe compile-phases peer failed\n' "$name" >>"$results"
  done
fi
step "done"

echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//'); node $(node --version 2>/dev/null || echo missing); run took $((SECONDS - started)) s, $repetitions repetitions; load average at the start $load_at_start, at the end $(cut -d' ' -f1-3 /proc/loadavg)."
echo
awk -F'\t' -v workloads="${workloads[*]}" -v programs="${programs[*]}" -f "$here/table.awk" "$results"
