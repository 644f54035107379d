#!/usr/bin/env bash
# Runs the .NET CLI given as the first argument with the rest; prints what it says without the
# build summary (warnings and errors once each), and ends with its status.
dotnet=$1
shift
output=$("$dotnet" "$@" 2>&1)
status=$?
awk '/^(Build succeeded\.|Build FAILED\.)$/ { summary = 1 }
     summary && /^Time Elapsed / { summary = 0; next }
     !summary && NF && !seen[$0]++' <<<"$output"
((status == 0)) || echo "$dotnet $* failed with status $status" >&2
exit $status
