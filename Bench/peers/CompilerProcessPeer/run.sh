#!/usr/bin/env bash
# A compiler process per compilation, as old code providers did: the SDK's csc compiles the
# procedure body wrapped as the component wraps it, referencing the shared framework's files.
# Usage: run.sh <procedure body file> <timed runs>. Prints result lines (see Bench/run.sh).
set -euo pipefail

if [[ $# -ne 2 || ! -r $1 || ! $2 =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: $0 <procedure body file> <timed runs>" >&2
  exit 2
fi
body=$1
runs=$2
key=compiler_process/compile

skip() {
  printf 'skipped\t%s\t%s\n' "$key" "$*"
  exit 1
}

# "10.0.401 [/usr/share/dotnet/sdk]" -> /usr/share/dotnet/sdk/10.0.401, the newest listed last.
sdk_dir=$(dotnet --list-sdks | tail -n 1 | sed -E 's/^([^ ]+) \[(.*)\]$/\2\/\1/')
framework_dir=$(dotnet --list-runtimes | grep '^Microsoft.NETCore.App ' | tail -n 1 |
  sed -E 's/^[^ ]+ ([^ ]+) \[(.*)\]$/\2\/\1/')
csc=$sdk_dir/Roslyn/bincore/csc.dll
[[ -f $csc ]] || skip "no csc.dll at $csc"
[[ -f $framework_dir/System.Runtime.dll ]] || skip "no shared framework at $framework_dir"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
{
  printf 'public class Main\n{\n    public static void Execute(string text)\n    {\n'
  cat "$body"
  printf '\n    }\n}\n'
} >"$work/Procedure.cs"
{
  printf '%s\n' -nologo -noconfig -target:library -optimize+ -debug- "-out:$work/Procedure.dll"
  for reference in "$framework_dir"/*.dll; do
    printf -- '-r:%s\n' "$reference"
  done
  printf '%s\n' "$work/Procedure.cs"
} >"$work/csc.rsp"

compile() {
  dotnet exec "$csc" "@$work/csc.rsp" >"$work/csc.log" 2>&1 || skip "csc failed: $(head -c 300 "$work/csc.log")"
}

compile # warm-up: file caches, not counted
start=$(date +%s%N)
for ((i = 0; i < runs; i++)); do
  compile
done
end=$(date +%s%N)
mean_ms=$(awk -v ns=$((end - start)) -v n="$runs" 'BEGIN { printf "%.6g", ns / n / 1e6 }')
printf 'result\t%s\t%s\tms\tdotnet exec csc.dll, mean of %d runs after one warm-up\n' "$key" "$mean_ms" "$runs"
