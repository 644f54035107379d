#!/usr/bin/env bash
# Runs every measurement of the benchmark suite and prints one markdown table on stdout
# (progress goes to stderr). Usage: Bench/run.sh [BUILD_DIR], BUILD_DIR defaulting to build.
set -uo pipefail

bench_dir=$(cd "$(dirname "$0")" && pwd)
build_dir=$(realpath -m "${1:-build}")
bench=$build_dir/bin/ambrel_bench
peers_dir=$build_dir/bench-peers
scripting_peer=$peers_dir/bin/ScriptingPeer/release/ScriptingPeer.dll
procedure=$bench_dir/scripts/Procedure.cs.txt
cold_processes=3
scripting_warm_rounds=100
compiler_runs=3

if [[ ! -x $bench ]]; then
  echo "No $bench: build first (cmake -S . -B $build_dir && cmake --build $build_dir -j8)." >&2
  exit 2
fi

source "$bench_dir/measuring.sh"

step "building the scripting peer"
if ! dotnet build "$bench_dir/peers/ScriptingPeer/ScriptingPeer.csproj" -c Release --artifacts-path "$peers_dir" \
  -nologo -v:q >"$scratch/peer-build.log" 2>&1; then
  cat "$scratch/peer-build.log" >&2
  printf 'skipped\tscripting\tthe peer did not build\n' >>"$results"
fi

step "in-process benchmarks: compilation, Execute, cycles, loops"
measure "$bench"
step "cold starts: $cold_processes fresh processes"
for ((i = 0; i < cold_processes; i++)); do
  measure "$bench" cold
done
step "memory over 20 000 domain cycles"
measure "$bench" memory
step "typed JScript loops and the C# loops, interleaved"
measure "$bench" typed

if [[ -f $scripting_peer ]]; then
  step "scripting peer: warm, then $((cold_processes - 1)) more cold processes"
  measure dotnet "$scripting_peer" "$procedure" "$scripting_warm_rounds"
  for ((i = 1; i < cold_processes; i++)); do
    measure dotnet "$scripting_peer" "$procedure" 0
  done
fi
step "symbols cost: compilations without and with symbols, interleaved"
if dotnet build "$bench_dir/peers/SymbolsCost/SymbolsCost.csproj" -c Release --artifacts-path "$peers_dir" \
  -nologo -v:q >"$scratch/symbols-build.log" 2>&1; then
  measure dotnet "$peers_dir/bin/SymbolsCost/release/SymbolsCost.dll" "$procedure" 100 7
else
  cat "$scratch/symbols-build.log" >&2
  printf 'skipped\tsymbols_cost\tthe program did not build\n' >>"$results"
fi
step "compiler process peer"
measure "$bench_dir/peers/CompilerProcessPeer/run.sh" "$procedure" "$compiler_runs"
step "done"

# The table: one row per key. A row with a versus key shows value / versus-value in its ratio
# column, phrased by the template, and checks it against the goal ("<= n" or ">= n").
# key | measurement | versus | ratio phrase | goal
rows=$(cat <<'ROWS'
compile_warm/csharp|CompileProcedure warm, C#, mean|||
scripting/compile_warm|peer: Roslyn scripting warm, Create + Compile, mean|compile_warm/csharp|ours %s× faster|>= 2
compiler_process/compile|peer: a csc process per compilation, mean|compile_warm/csharp|ours %s× faster|>= 30
scripting/run_warm|peer: Roslyn scripting warm, Create + RunAsync (compiles and runs), mean|||
symbols_cost/none|Roslyn as the component compiles, no symbols (release before symbols), median|||
symbols_cost/embedded|the same with symbols in the image (release), median|symbols_cost/none|%s× without symbols|<= 1.1
symbols_cost/beside|the same with symbols beside it (debug), median|symbols_cost/none|%s× without symbols|
compile_warm/vb|CompileProcedure warm, VB, mean|||
compile_warm/jscript|CompileProcedure warm, JScript, mean|||
cold/load|module load and runtime start, median|||
cold/compile/csharp|CompileProcedure cold (first in a fresh process), C#, median|||
scripting/cold|peer: Roslyn scripting cold (first in a fresh process), median|cold/compile/csharp|ours %s× faster|>= 1
execute/noop|Execute of a no-op (VT_BSTR, VT_INT)|native_call/noop|%s× the native call|<= 20
native_call/noop|peer: native call into a managed no-op|||
cycle|cycle: create, compile, load, execute, release; mean|||
cycle/in_place|cycle with the file loaded in place (collected after release); mean|cycle|%s× the cycle without lock|
memory/rss/100|RSS after 100 cycles|||
memory/rss/5000|RSS after 5 000 cycles|||
memory/rss/20000|RSS after 20 000 cycles|memory/rss/100|%s× the RSS after 100|
memory/rss/20000|RSS after 20 000 cycles, against 5 000|memory/rss/5000|%s× the RSS after 5 000|<= 1.05
memory/live_unloaded_domains|unloaded domains still alive after 20 000 cycles|||
loop/integer/csharp|integer loop (10^6), C#, Execute|||
loop/integer/jscript_typed|integer loop (10^6), JScript typed, Execute|loop/integer/csharp|%s× C#|<= 2
loop/integer/jscript_untyped|integer loop (10^6), JScript untyped, Execute|loop/integer/csharp|%s× C#|<= 10
loop/string/csharp|string-building loop (10^3), C#, Execute|||
loop/string/jscript_typed|string-building loop (10^3), JScript typed, Execute|loop/string/csharp|%s× C#|<= 2
loop/string/jscript_untyped|string-building loop (10^3), JScript untyped, Execute|loop/string/csharp|%s× C#|<= 10
typed/integer/csharp|integer loop (10^6), C#, interleaved with the typed JScript one|||
typed/integer/jscript_typed|integer loop (10^6), JScript typed, interleaved with C#|typed/integer/csharp|%s× C#|<= 2
typed/string/csharp|string-building loop (10^3), C#, interleaved with the typed JScript one|||
typed/string/jscript_typed|string-building loop (10^3), JScript typed, interleaved with C#|typed/string/csharp|%s× C#|<= 2
ROWS
)

echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//'); run took $((SECONDS - started)) s."
echo
printf '%s\n' "$rows" | awk -F'|' -v results="$results" -f "$bench_dir/table.awk"
