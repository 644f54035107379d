# Sourced by the bench scripts: the results file, a scratch directory to run in (so that nothing
# lands in the caller's), progress lines and measuring commands. Both go when the script ends.
results=$(mktemp)
scratch=$(mktemp -d)
trap 'rm -rf "$results" "$scratch"' EXIT
cd "$scratch"
started=$SECONDS

step() {
  echo "[$((SECONDS - started))s] $*" >&2
}

# Runs a measuring command; its result lines are kept, its failure is reported and the run goes on.
measure() {
  "$@" >>"$results" || echo "  ($1 exited with status $?)" >&2
}
