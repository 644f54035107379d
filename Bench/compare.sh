#!/usr/bin/env bash
# C# compilation next to the peers a user would pick instead, interleaved: every repetition runs
# each measurement once, in turn, so that the machine's ups and downs fall on all of them alike.
# Prints one markdown table on stdout (progress on stderr): medians with min-max over the repetitions.
# Usage: Bench/compare.sh [BUILD_DIR [REPETITIONS]], BUILD_DIR defaulting to build, REPETITIONS to 5.
set -uo pipefail

bench_dir=$(cd "$(dirname "$0")" && pwd)
build_dir=$(realpath -m "${1:-build}")
repetitions=${2:-5}
bench=$build_dir/bin/ambrel_bench
tool=$build_dir/bin/ambrel
peers_dir=$build_dir/bench-peers
roslyn_peer=$peers_dir/RoslynPeer/RoslynPeer.dll
scripting_peer=$peers_dir/bin/ScriptingPeer/release/ScriptingPeer.dll
procedure=$bench_dir/scripts/Procedure.cs.txt
warm_rounds=100
scripting_rounds=30

for program in "$bench" "$tool"; do
  if [[ ! -x $program ]]; then
    echo "No $program: build first (cmake -S . -B $build_dir && cmake --build $build_dir -j8)." >&2
    exit 2
  fi
done

source "$bench_dir/measuring.sh"

# The wall time of one whole process, its output discarded: timed KEY NOTE COMMAND...
timed() {
  local key=$1 note=$2 start end
  shift 2
  start=$(date +%s%N)
  if "$@" >/dev/null 2>"$scratch/timed.log"; then
    end=$(date +%s%N)
    printf 'result\t%s\t%s\tms\t%s\n' "$key" "$(awk -v ns=$((end - start)) 'BEGIN { printf "%.6g", ns / 1e6 }')" "$note" >>"$results"
  else
    printf 'skipped\t%s\t%s\n' "$key" "$(head -c 200 "$scratch/timed.log" | tr '\t\n' '  ')" >>"$results"
  fi
}

step "building the peers"
dotnet publish "$bench_dir/peers/RoslynPeer/RoslynPeer.csproj" -c Release -o "$peers_dir/RoslynPeer" -nologo -v:q \
  >"$scratch/roslyn-peer.log" 2>&1 || { cat "$scratch/roslyn-peer.log" >&2; printf 'skipped\troslyn\tthe peer did not build\n' >>"$results"; }
dotnet build "$bench_dir/peers/ScriptingPeer/ScriptingPeer.csproj" -c Release --artifacts-path "$peers_dir" -nologo -v:q \
  >"$scratch/scripting-peer.log" 2>&1 || { cat "$scratch/scripting-peer.log" >&2; printf 'skipped\tscripting\tthe peer did not build\n' >>"$results"; }

# The same program for every whole-process peer: it prints one line.
printf 'host.WriteLine("hello");\n' >hello.cs
printf 'System.Console.WriteLine("hello");\n' >app.cs

# The compile servers of this run live in the scratch directory, and end with it.
servers=$scratch/servers
export AMBREL_SERVER_DIR=$servers

# A script of 200 lines (arithmetic, if, string calls, a loop per 10 lines) that prints one line, as an
# ambrel procedure or a dotnet file-based program: two_hundred_lines PRINT MARK.
two_hundred_lines() {
  local print=$1 mark=$2 i
  printf 'int total = 0;\nstring text = "%s";\n' "$mark"
  for ((i = 1; i <= 22; i++)); do
    printf 'int a%d = %d * 3 + total %% 7;\n' "$i" "$i"
    printf 'if (a%d %% 2 == 0)\n    total += a%d;\nelse\n    total -= 1;\n' "$i" "$i"
    printf 'text = text.Length > 40 ? text.Substring(0, 8) : text + a%d.ToString();\n' "$i"
    printf 'for (int k%d = 0; k%d < 3; k%d++)\n    total += k%d;\n' "$i" "$i" "$i" "$i"
    printf 'text = text.Replace("1", "one").ToUpperInvariant();\n'
  done
  printf '%s(text + " " + total);\n' "$print"
}

# A script nobody has compiled yet: new_script KIND NAME writes NAME.cs (KIND hello or 200) for ambrel
# and app-NAME.cs for dotnet run.
new_script() {
  local kind=$1 name=$2
  if [[ $kind == hello ]]; then
    printf 'host.WriteLine("hello %s");\n' "$name" >"$name.cs"
    printf 'System.Console.WriteLine("hello %s");\n' "$name" >"app-$name.cs"
  else
    two_hundred_lines host.WriteLine "$name" >"$name.cs"
    two_hundred_lines System.Console.WriteLine "$name" >"app-$name.cs"
  fi
}

# Waits until no compile server serves a socket in the directory.
wait_for_no_server() {
  local waited
  for ((waited = 0; waited < 200; waited++)); do
    pgrep -f "compile-server $1/" >/dev/null || return 0
    sleep 0.1
  done
}

# The run of a new script with the server running and without the server, next to dotnet run of a new
# file with its build servers running: new_script_rows KIND REP.
new_script_rows() {
  local kind=$1 rep=$2
  new_script "$kind" "warm-$kind-$rep"
  timed "process/ambrel_run_new/server_warm/$kind" "a new script, the server running" "$tool" run "warm-$kind-$rep.cs"
  new_script "$kind" "alone-$kind-$rep"
  timed "process/ambrel_run_new/no_server/$kind" "--no-server" "$tool" run --no-server "alone-$kind-$rep.cs"
  new_script "$kind" "dotnet-$kind-$rep"
  timed "process/dotnet_run_new/$kind" "a new file" dotnet run "app-dotnet-$kind-$rep.cs"
}

# The first runs: a new script with no server running (a socket directory of its own; the server that run
# starts is stopped before the next measurement), next to dotnet run of a new file with dotnet's build
# servers stopped. A phase of their own, after the others, which it would disturb: cold_rows KIND REP.
cold_rows() {
  local kind=$1 rep=$2
  new_script "$kind" "cold-$kind-$rep"
  local servers=$scratch/cold-servers-$kind-$rep
  AMBREL_SERVER_DIR=$servers timed "process/ambrel_run_new/server_cold/$kind" "a new script, no server running" \
    "$tool" run "cold-$kind-$rep.cs"
  rm -rf "$servers"
  wait_for_no_server "$servers"
  dotnet build-server shutdown >/dev/null 2>&1
  new_script "$kind" "dotnet-cold-$kind-$rep"
  timed "process/dotnet_run_new/servers_cold/$kind" "a new file, dotnet's build servers stopped" \
    dotnet run "app-dotnet-cold-$kind-$rep.cs"
}
sdk_dir=$(dotnet --list-sdks | tail -n 1 | sed -E 's/^([^ ]+) \[(.*)\]$/\2\/\1/')
framework_dir=$(dirname "$(dotnet --list-runtimes | grep '^Microsoft.NETCore.App ' | tail -n 1 | sed -E 's/^[^ ]+ ([^ ]+) \[(.*)\]$/\2\/\1\/x/')")
csc=$sdk_dir/Roslyn/bincore/csc.dll
{
  printf 'public class Main\n{\n    public static void Execute(string text)\n    {\n'
  cat "$procedure"
  printf '\n    }\n}\n'
} >Procedure.cs
{
  printf '%s\n' -nologo -noconfig -target:library -optimize+ -debug:embedded -out:Procedure.dll
  for reference in "$framework_dir"/*.dll; do
    printf -- '-r:%s\n' "$reference"
  done
  printf '%s\n' Procedure.cs
} >csc.rsp

mkdir -p "$scratch/sizes"
step "warming up: the tool's cache and compile server, dotnet run's build, the compiler server"
"$tool" run hello.cs >/dev/null
dotnet run app.cs >/dev/null 2>&1
dotnet exec "$csc" -shared @csc.rsp >/dev/null 2>&1
for ((waited = 0; waited < 300; waited++)); do
  [[ -S $(ls "$servers"/*.socket 2>/dev/null | head -n 1) ]] && "$tool" check hello.cs >/dev/null 2>&1 && break
  sleep 0.1
done

for ((rep = 1; rep <= repetitions; rep++)); do
  step "repetition $rep of $repetitions"
  measure "$bench" --benchmark_filter='compile_(warm|hit)/(csharp|jscript)'
  measure "$bench" --benchmark_filter='^(execute|native_call)/noop'
  [[ -f $roslyn_peer ]] && measure dotnet "$roslyn_peer" "$procedure" warm "$warm_rounds" 1
  [[ -f $scripting_peer ]] && measure dotnet "$scripting_peer" "$procedure" "$scripting_rounds"
  measure "$bench" cold
  measure "$bench" cold 2000
  [[ -f $roslyn_peer ]] && measure dotnet "$roslyn_peer" "$procedure" cold
  timed process/ambrel_run "the script unchanged" "$tool" run hello.cs
  timed process/dotnet_run_cached "the file unchanged" dotnet run app.cs
  new_script_rows hello "$rep"
  new_script_rows 200 "$rep"
  timed process/ambrel_check "the script unchanged" "$tool" check hello.cs
  timed process/csc_shared "dotnet exec csc.dll -shared" dotnet exec "$csc" -shared @csc.rsp
  timed process/csc "dotnet exec csc.dll" dotnet exec "$csc" @csc.rsp
  measure "$bench" threads 1
  measure "$bench" threads 8
  # The bench writes the generated scripts the peer then compiles.
  measure "$bench" sizes "$scratch/sizes"
  [[ -f $roslyn_peer ]] && measure dotnet "$roslyn_peer" sizes "$scratch/sizes"
done
for ((rep = 1; rep <= repetitions; rep++)); do
  step "first runs, repetition $rep of $repetitions"
  cold_rows hello "$rep"
  cold_rows 200 "$rep"
done
for ((rep = 1; rep <= repetitions; rep++)); do
  step "live domains, repetition $rep of $repetitions"
  measure "$bench" live 1 1000 5000
  [[ -f $roslyn_peer ]] && measure dotnet "$roslyn_peer" "$procedure" live 1 1000 5000
done
step "memory over 20 000 domain cycles"
measure "$bench" memory
dotnet build-server shutdown >/dev/null 2>&1
rm -rf "$servers"
wait_for_no_server "$servers"
step "done"

# key | measurement | versus | ratio phrase | goal (see table.awk)
rows=$(cat <<'ROWS'
roslyn/direct|peer: Roslyn direct, a new compilation per call (cached references), mean|||
roslyn/floor|peer: Roslyn with one bound compilation reused, name kept (the floor), mean|||
scripting/compile_warm|peer: Roslyn scripting API, Create + Compile, mean|||
compile_warm/csharp|CompileProcedure warm, C#, cache off, mean, against Roslyn direct|roslyn/direct|%s× Roslyn direct|<= 0.8
compile_warm/csharp|the same, against the floor|roslyn/floor|%s× the floor|<= 1.3
compile_warm/csharp|the same, against the scripting API|scripting/compile_warm|%s× scripting|
compile_hit/csharp|CompileProcedure answered by the compile cache, mean|compile_warm/csharp|%s× a warm compile|<= 0.02
compile_warm/jscript|CompileProcedure warm, JScript, cache off, mean|||
compile_hit/jscript|CompileProcedure answered by the compile cache, JScript, mean|compile_warm/jscript|%s× a warm compile|<= 0.02
roslyn/cold|peer: Roslyn direct cold (ReadyToRun), first compilation of a fresh process|||
cold/compile/csharp|CompileProcedure cold: first of a fresh process right after the service, cache off|roslyn/cold|%s× Roslyn cold|<= 0.7
cold/compile_after_idle/csharp|the same 2 s after the service (the background warm-up done)|roslyn/cold|%s× Roslyn cold|<= 0.7
process/dotnet_run_cached|peer: dotnet run app.cs, the file unchanged (its build cached)|||
process/ambrel_run|ambrel run hello.cs, unchanged (a cache hit), whole process|process/dotnet_run_cached|%s× dotnet run cached|<= 0.5
process/dotnet_run_new/hello|peer: dotnet run app.cs, a new file printing one line|||
process/ambrel_run_new/server_warm/hello|ambrel run of a new script printing one line, the compile server running|process/dotnet_run_new/hello|%s× dotnet run new|<= 0.8
process/ambrel_run_new/server_cold/hello|the same, no server running (the run starts one)|process/dotnet_run_new/hello|%s× dotnet run new|
process/dotnet_run_new/servers_cold/hello|peer: dotnet run of a new file printing one line, its build servers stopped|||
process/ambrel_run_new/server_cold/hello|ambrel run of a new script, no server running, against that|process/dotnet_run_new/servers_cold/hello|%s× dotnet run with its servers stopped|
process/ambrel_run_new/no_server/hello|the same, --no-server|process/dotnet_run_new/hello|%s× dotnet run new|
process/dotnet_run_new/200|peer: dotnet run app.cs, a new file of 200 lines|||
process/ambrel_run_new/server_warm/200|ambrel run of a new script of 200 lines, the compile server running|process/dotnet_run_new/200|%s× dotnet run new|<= 0.8
process/ambrel_run_new/server_cold/200|the same, no server running (the run starts one)|process/dotnet_run_new/200|%s× dotnet run new|
process/dotnet_run_new/servers_cold/200|peer: dotnet run of a new file of 200 lines, its build servers stopped|||
process/ambrel_run_new/server_cold/200|ambrel run of a new script of 200 lines, no server running, against that|process/dotnet_run_new/servers_cold/200|%s× dotnet run with its servers stopped|
process/ambrel_run_new/no_server/200|the same, --no-server|process/dotnet_run_new/200|%s× dotnet run new|
process/csc_shared|peer: csc through the compiler server (-shared), whole process|||
process/csc|peer: csc, a compiler process of its own|||
process/ambrel_check|ambrel check hello.cs, unchanged, whole process|process/csc_shared|%s× csc -shared|
process/ambrel_check|the same, against csc without the server|process/csc|%s× csc|
native_call/noop|peer: a native call of a managed no-op through its function pointer|||
execute/noop|Execute of a no-op with two arguments (VT_BSTR, VT_INT), alone in its process|native_call/noop|%s× the native call|<= 10
cycles/threads/1|cycles per second, 1 thread (create, compile, load, execute, release; cache off)|||
cycles/threads/8|cycles per second, 8 threads|cycles/threads/1|%s× one thread|>= 6
peer_live/per_domain/1000|peer: memory per live collectible load context, 1 000 alive (the procedure loaded from memory and run)|||
live/per_domain/1000|memory per live domain, 1 000 alive (compile answered by the cache, load, execute)|peer_live/per_domain/1000|%s× a load context|<= 1.5
peer_live/per_domain/5000|peer: the same, 5 000 alive|||
live/per_domain/5000|memory per live domain, 5 000 alive|peer_live/per_domain/5000|%s× a load context|<= 1.5
peer_live/first_execute/1|peer: first call of Main.Execute in a new load context, 1 alive|||
live/first_execute/1|first Execute in a new domain, 1 alive|peer_live/first_execute/1|%s× the peer|
peer_live/first_execute/5000|peer: the same, 5 000 alive|peer_live/first_execute/1|%s× with 1 alive|
live/first_execute/1000|first Execute in a new domain, 1 000 alive|live/first_execute/1|%s× with 1 alive|
live/first_execute/5000|first Execute in a new domain, 5 000 alive|live/first_execute/1|%s× with 1 alive|<= 1.2
live/first_execute/5000|the same, against the peer at 5 000|peer_live/first_execute/5000|%s× the peer|
memory/rss/100|RSS after 100 cycles (cache off)|||
memory/rss/5000|RSS after 5 000 cycles|||
memory/rss/20000|RSS after 20 000 cycles|memory/rss/5000|%s× the RSS after 5 000|<= 1.05
ROWS
)
# The generated scripts of every size, ours against Roslyn on the same text.
for lines in 10 100 1000 10000; do
  for form in procedure source; do
    for language in csharp vb; do
      key=sized/$language/$form/$lines
      goal=$([[ $lines == 10 ]] || echo '<= 1.1')
      rows+=$'\n'"roslyn/$key|peer: Roslyn direct, $language $form of $lines lines, mean|||"
      rows+=$'\n'"$key|Compile$([[ $form == procedure ]] && echo Procedure || echo Assembly) warm, $language $form of $lines lines, cache off, mean|roslyn/$key|%s× Roslyn direct|$goal"
    done
  done
done
for form in procedure source; do
  for language in csharp vb; do
    key=sized/$language/$form/1000
    rows+=$'\n'"$key/unchecked|$language $form of 1 000 lines without the interrupt checks, alternating with them, mean|||"
    rows+=$'\n'"$key/checked|the same with the checks, alternating, mean|$key/unchecked|%s× without the checks|"
  done
done

echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//'), load average $(cut -d' ' -f1-3 /proc/loadavg); run took $((SECONDS - started)) s."
echo
printf '%s\n' "$rows" | awk -F'|' -v results="$results" -f "$bench_dir/table.awk"
[[ -n ${AMBREL_BENCH_RESULTS:-} ]] && cp "$results" "$AMBREL_BENCH_RESULTS"
# The ratios the docs write next to this run's.
echo
"$bench_dir/check_figures.sh" "$results" "$bench_dir/../README.md" "$bench_dir/README.md" | sed 's/^/    /'
exit "${PIPESTATUS[0]}"
