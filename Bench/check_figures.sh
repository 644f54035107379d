#!/usr/bin/env bash
# Fails when a ratio written in the docs no longer matches a measured run. A checked ratio is written
# as "1.23×" followed by the comment <!-- ratio KEY VERSUS -->, KEY and VERSUS being result keys; it
# matches when it lies within the run's spread of KEY / VERSUS (its last written digit rounded either
# way): the smallest to the largest ratio of the two in one repetition when both were measured in each,
# else the smallest value of KEY over the largest of VERSUS to the largest over the smallest.
# Usage: Bench/check_figures.sh RESULTS FILE...  (RESULTS: the result lines a run printed; compare.sh
# keeps them where AMBREL_BENCH_RESULTS names.) Prints one line per checked ratio; exit 1 on a drift.
set -uo pipefail

if (($# < 2)); then
  echo "usage: $0 RESULTS FILE..." >&2
  exit 2
fi
results=$1
shift

awk -v results="$results" '
  BEGIN {
    while ((getline line < results) > 0) {
      split(line, field, "\t")
      if (field[1] != "result") continue
      v = field[3] + 0
      if (!(field[2] in low) || v < low[field[2]]) low[field[2]] = v
      if (!(field[2] in high) || v > high[field[2]]) high[field[2]] = v
      values[field[2], ++count[field[2]]] = v
    }
    close(results)
    drifts = 0
  }
  function median(key,    n, i, j, t, v) {
    n = count[key]
    for (i = 1; i <= n; i++) v[i] = values[key, i]
    for (i = 2; i <= n; i++) { t = v[i]; for (j = i - 1; j >= 1 && v[j] > t; j--) v[j + 1] = v[j]; v[j + 1] = t }
    return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
  }
  # Sets from and to, the spread of a / b.
  function spread(a, b,    i, r) {
    if (count[a] != count[b]) {
      from = low[a] / high[b]
      to = high[a] / low[b]
      return
    }
    for (i = 1; i <= count[a]; i++) {
      r = values[b, i] > 0 ? values[a, i] / values[b, i] : 0
      if (i == 1 || r < from) from = r
      if (i == 1 || r > to) to = r
    }
  }
  # Half a unit of the written number'"'"'s last digit.
  function rounding(text,    dot) {
    dot = index(text, ".")
    return dot ? 0.5 / 10 ^ (length(text) - dot) : 0.5
  }
  {
    rest = $0
    while (match(rest, /[0-9]+(\.[0-9]+)?× *(\([^)]*\))? *<!-- ratio [^ ]+ [^ ]+ -->/)) {
      found = substr(rest, RSTART, RLENGTH)
      rest = substr(rest, RSTART + RLENGTH)
      written = found
      sub(/×.*/, "", written)
      marker = found
      sub(/.*<!-- ratio /, "", marker)
      sub(/ -->$/, "", marker)
      split(marker, keys, " ")
      where = FILENAME ":" FNR
      if (!(keys[1] in count) || !(keys[2] in count) || low[keys[2]] <= 0) {
        printf "not measured  %s  %s / %s (written %s×)\n", where, keys[1], keys[2], written
        continue
      }
      spread(keys[1], keys[2])
      from -= rounding(written)
      to += rounding(written)
      measured = median(keys[1]) / median(keys[2])
      verdict = written + 0 >= from && written + 0 <= to ? "ok" : "DRIFT"
      if (verdict == "DRIFT") drifts++
      printf "%-12s  %s  %s / %s: written %s×, measured %.3g× (spread %.3g–%.3g)\n", verdict, where, keys[1], keys[2], written, measured, from + rounding(written), to - rounding(written)
    }
  }
  END { exit drifts > 0 }
' "$@"
