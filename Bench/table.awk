# The markdown table of Bench/run.sh. Reads the result lines of the file named by -v results,
# then one row description per input line: key|measurement|versus key|ratio phrase|goal.
# A key measured several times shows its median with the minimum and maximum.

function median(key,    n, i, j, t, v) {
  n = count[key]
  for (i = 1; i <= n; i++) v[i] = values[key, i] + 0
  for (i = 2; i <= n; i++) {
    t = v[i]
    for (j = i - 1; j >= 1 && v[j] > t; j--) v[j + 1] = v[j]
    v[j + 1] = t
  }
  return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
}

function extreme(key, sign,    i, best, v) {
  best = values[key, 1] + 0
  for (i = 2; i <= count[key]; i++) {
    v = values[key, i] + 0
    if ((v - best) * sign > 0) best = v
  }
  return best
}

# A skipped line covers its key and every key below it ("memory" covers "memory/rss/100").
function skipReason(key,    k) {
  for (k in skipped)
    if (key == k || index(key, k "/") == 1) return skipped[k]
  return ""
}

function shown(v) {
  if (v >= 100) return sprintf("%.0f", v)
  if (v >= 10) return sprintf("%.1f", v)
  if (v >= 1) return sprintf("%.2f", v)
  return sprintf("%.3g", v)
}

function meets(ratio, goal,    parts) {
  split(goal, parts, " ")
  return parts[1] == ">=" ? ratio >= parts[2] + 0 : ratio <= parts[2] + 0
}

function goalText(goal,    text) {
  text = goal
  sub(/^>=/, "≥", text)
  sub(/^<=/, "≤", text)
  return text "×"
}

function cell(text) {
  gsub(/\|/, "/", text)
  return text
}

BEGIN {
  while ((getline line < results) > 0) {
    split(line, field, "\t")
    if (field[1] == "result") {
      count[field[2]]++
      values[field[2], count[field[2]]] = field[3]
      unit[field[2]] = field[4]
      note[field[2]] = field[5]
    } else if (field[1] == "skipped") {
      skipped[field[2]] = field[3]
    }
  }
  close(results)
  print "| measurement | value | unit | ratio | goal | note |"
  print "|---|---|---|---|---|---|"
}

{
  key = $1; label = $2; versus = $3; phrase = $4; goal = $5
  verdict = goal == "" ? "" : "goal " goalText(goal)
  if (!(key in count)) {
    reason = skipReason(key)
    printf "| %s | not run | | | %s | %s |\n", label, verdict, cell(reason == "" ? "no result: see the log" : reason)
    next
  }
  value = median(key)
  notes = note[key]
  shownValue = shown(value)
  if (count[key] > 1) {
    shownValue = shownValue " (" shown(extreme(key, -1)) "–" shown(extreme(key, 1)) ")"
    notes = "median (min–max) of " count[key] " runs" (notes == "" ? "" : "; " notes)
  }
  ratio = ""
  if (versus != "" && (versus in count) && median(versus) > 0) {
    r = value / median(versus)
    ratio = sprintf(phrase, shown(r))
    if (goal != "") verdict = verdict ": " (meets(r, goal) ? "met" : "missed")
  } else if (versus != "") {
    ratio = "none: its peer did not run"
  }
  printf "| %s | %s | %s | %s | %s | %s |\n", label, shownValue, unit[key], ratio, verdict, cell(notes)
}
