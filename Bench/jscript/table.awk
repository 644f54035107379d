# The markdown tables of Bench/jscript/run.sh from its result lines (the input):
#   result <jscript/WORKLOAD/ENGINE[/first|/compile]> <ms> ms [checksum <value> | <note>]   or   skipped <key> <reason>
# -v workloads="a b ..." (fast mode) and -v programs="c d ..." (compatibility mode). The first table: steady state
# per run, each engine's median (min–max) over the repetitions, Ambrel's ratios to node and to Jint, the goal against
# node, and whether the checksums agree; the second: the first run of a fresh process, and Ambrel's compile.

function sorted(key,    n, i, j, t) {
  n = count[key]
  for (i = 1; i <= n; i++) v[i] = times[key, i] + 0
  for (i = 2; i <= n; i++) {
    t = v[i]
    for (j = i - 1; j >= 1 && v[j] > t; j--) v[j + 1] = v[j]
    v[j + 1] = t
  }
  return n
}

function median(key,    n) {
  n = sorted(key)
  return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
}

function shown(x) {
  if (x >= 100) return sprintf("%.0f", x)
  if (x >= 10) return sprintf("%.1f", x)
  if (x >= 1) return sprintf("%.2f", x)
  return sprintf("%.3g", x)
}

# The skipped reason of a key, else of the engine's steady-state key (a run that failed has no first run either).
function reason(key,    base) {
  if (key in skipped) return skipped[key]
  base = key
  sub(/\/(first|compile)$/, "", base)
  return base in skipped ? skipped[base] : ""
}

function cell(key,    n) {
  if (!(key in count)) return reason(key) != "" ? "skipped: " reason(key) : "not run"
  n = sorted(key)
  return shown(median(key)) " (" shown(v[1]) "–" shown(v[n]) ")" (key in notes ? ", " notes[key] : "")
}

function ratioOf(name, engine, suffix) {
  if (!(("jscript/" name "/ambrel" suffix) in count) || !(("jscript/" name "/" engine suffix) in count)) return ""
  return median("jscript/" name "/ambrel" suffix) / median("jscript/" name "/" engine suffix)
}

function ratio(name, engine, suffix,    r) {
  r = ratioOf(name, engine, suffix)
  return r == "" ? "" : shown(r) "×"
}

function goalCell(name,    r) {
  r = ratioOf(name, "node", "")
  if (!(name in goal) || r == "") return ""
  return "≤ " goal[name] "×: " (r <= goal[name] ? "met" : "missed")
}

function steadyRow(name, mode) {
  printf "| %s | %s | %s | %s | %s | %s | %s | %s | %s |\n", name, mode, cell("jscript/" name "/node"), cell("jscript/" name "/jint"),
    cell("jscript/" name "/ambrel"), ratio(name, "node", ""), ratio(name, "jint", ""), goalCell(name),
    name in differs ? "DIFFERENT" : (name in checksum ? checksum[name] : "")
}

function firstRow(name) {
  printf "| %s | %s | %s | %s | %s | %s | %s |\n", name, cell("jscript/" name "/node/first"), cell("jscript/" name "/jint/first"),
    cell("jscript/" name "/ambrel/first"), ratio(name, "node", "/first"), ratio(name, "jint", "/first"),
    ("jscript/" name "/ambrel/compile") in count ? cell("jscript/" name "/ambrel/compile") : ""
}

$1 == "result" {
  count[$2]++
  times[$2, count[$2]] = $3
  split($2, part, "/")
  if ($5 ~ /^checksum /) {
    sub(/^checksum /, "", $5)
    if (!(part[2] in checksum)) checksum[part[2]] = $5
    else if (checksum[part[2]] != $5) differs[part[2]] = 1
  } else if ($5 != "") notes[$2] = $5
}
$1 == "skipped" { skipped[$2] = $3 }

END {
  goal["fib"] = 3; goal["numeric"] = 5; goal["string"] = 3; goal["sort"] = 3; goal["objects"] = 10; goal["appends"] = 5; goal["regexps"] = 5
  nw = split(workloads, fast, " ")
  np = split(programs, compat, " ")
  for (i = 1; i <= np; i++) goal[compat[i]] = 5
  print "Steady state, ms per run:"
  print ""
  print "| workload | mode | node | Jint | Ambrel | Ambrel / node | Ambrel / Jint | goal vs node | checksum |"
  print "|---|---|---|---|---|---|---|---|---|"
  for (i = 1; i <= nw; i++) steadyRow(fast[i], "fast")
  for (i = 1; i <= np; i++) steadyRow(compat[i], "compatibility")
  measured = 0
  for (i = 1; i <= np; i++) if ((r = ratioOf(compat[i], "node", "")) != "") ratios[++measured] = r
  for (i = 2; i <= measured; i++) {
    t = ratios[i]
    for (j = i - 1; j >= 1 && ratios[j] > t; j--) ratios[j + 1] = ratios[j]
    ratios[j + 1] = t
  }
  print ""
  if (measured > 0) {
    m = measured % 2 ? ratios[(measured + 1) / 2] : (ratios[measured / 2] + ratios[measured / 2 + 1]) / 2
    printf "Median Ambrel / node over the %d of %d programs that ran: %s× (goal ≤ 3×: %s).\n\n", measured, np, shown(m), m <= 3 ? "met" : "missed"
  } else printf "None of the %d programs ran in Ambrel.\n\n", np
  print "First run in a fresh process (after loading; ms), and Ambrel's first compile of the program's libraries in that process:"
  print ""
  print "| workload | node | Jint | Ambrel | Ambrel / node | Ambrel / Jint | Ambrel compile (cold), ms |"
  print "|---|---|---|---|---|---|---|"
  for (i = 1; i <= nw; i++) firstRow(fast[i])
  for (i = 1; i <= np; i++) firstRow(compat[i])
  print ""
  print "Where the compile of each program's libraries goes (`peers/JScriptCompilePhases`, JIT, one fresh process: cold, then the same again in it: warm; ms):"
  print ""
  print "| program | lines | references cold / warm | front end cold / warm | Roslyn bind + emit cold / warm | Ambrel cold compile |"
  print "|---|---|---|---|---|---|"
  for (i = 1; i <= np; i++) phasesRow(compat[i])
}

function value(key) {
  return key in count ? shown(median(key)) : "—"
}

function phase(name, p) {
  return value("compile/" name "/" p "/cold") " / " value("compile/" name "/" p "/warm")
}

function phasesRow(name) {
  if (!(("compile/" name "/front_end/cold") in count)) {
    printf "| %s | %s |  |  |  |  |\n", name, "compile/" name in skipped ? "skipped: " skipped["compile/" name] : "not run"
    return
  }
  printf "| %s | %s | %s | %s | %s | %s |\n", name, notes["compile/" name "/front_end/cold"], phase(name, "references"),
    phase(name, "front_end"), phase(name, "bind_and_emit"), value("jscript/" name "/ambrel/compile")
}
