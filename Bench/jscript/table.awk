# The markdown table of Bench/jscript/run.sh from its result lines (the input):
#   result <jscript/WORKLOAD/ENGINE> <ms> ms checksum <value>   or   skipped <key> <reason>
# One row per workload (-v workloads="a b ..."): each engine's median (min–max) over the repetitions,
# Ambrel's ratios to node and to Jint, the goal against node, and whether the checksums agree.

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

function cell(key,    n) {
  if (!(key in count)) return key in skipped ? "skipped: " skipped[key] : "not run"
  n = sorted(key)
  return shown(median(key)) " (" shown(v[1]) "–" shown(v[n]) ")"
}

function ratio(name, engine) {
  if (!(("jscript/" name "/ambrel") in count) || !(("jscript/" name "/" engine) in count)) return ""
  return shown(median("jscript/" name "/ambrel") / median("jscript/" name "/" engine)) "×"
}

function goalCell(name,    r) {
  if (!(name in goal) || !(("jscript/" name "/ambrel") in count) || !(("jscript/" name "/node") in count)) return ""
  r = median("jscript/" name "/ambrel") / median("jscript/" name "/node")
  return "≤ " goal[name] "×: " (r <= goal[name] ? "met" : "missed")
}

$1 == "result" {
  count[$2]++
  times[$2, count[$2]] = $3
  split($2, part, "/")
  sub(/^checksum /, "", $5)
  if (!(part[2] in checksum)) checksum[part[2]] = $5
  else if (checksum[part[2]] != $5) differs[part[2]] = 1
}
$1 == "skipped" { skipped[$2] = $3 }

END {
  goal["fib"] = 3; goal["numeric"] = 5; goal["string"] = 3; goal["sort"] = 3; goal["objects"] = 10
  print "| workload (ms per run) | node | Jint | Ambrel untyped | Ambrel / node | Ambrel / Jint | goal vs node | checksum |"
  print "|---|---|---|---|---|---|---|---|"
  split(workloads, names, " ")
  for (i = 1; i in names; i++) {
    name = names[i]
    printf "| %s | %s | %s | %s | %s | %s | %s | %s |\n", name, cell("jscript/" name "/node"), cell("jscript/" name "/jint"),
      cell("jscript/" name "/ambrel"), ratio(name, "node"), ratio(name, "jint"), goalCell(name),
      name in differs ? "DIFFERENT" : (name in checksum ? checksum[name] : "")
  }
}
