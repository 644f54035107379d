# Reads ctest's log (build/Testing/Temporary/LastTest.log) and prints what ran inside each test
# binary: the cases that passed and failed, with the failing names, then one closing line
# "N passed, N failed". A test without a case summary of its own (a CMake script) counts as one case.
function reset_listing() { listing = 0 }
/^[0-9]+\/[0-9]+ Testing: / { name = $3; order[++count] = name; kind[name] = "script"; reset_listing(); next }
/^\[==========\] [0-9]+ tests? from .* ran\./ { kind[name] = "gtest"; ran[name] = $2; next }
/^\[  FAILED  \] [0-9]+ tests?, listed below:/ { listing = 1; next }
listing && /^\[  FAILED  \] / { failed[name]++; names[name] = names[name] " " $4; next }
listing && !/^\[  FAILED  \] / { reset_listing() }
/(Passed|Failed)! +- Failed: +[0-9]+, Passed: +[0-9]+/ {
    kind[name] = "xunit"
    line = $0
    sub(/.*Failed: +/, "", line); failed[name] = line + 0
    line = $0
    sub(/.*Passed: +/, "", line); passed[name] = line + 0
    next
}
kind[name] == "script" || kind[name] == "xunit" || kind[name] == "gtest" {
    if ($0 ~ /\[FAIL\]$/) names[name] = names[name] " " $(NF - 1)
}
/^Test Passed\./ { outcome[name] = "passed" }
/^Test Failed\.|^Test (Failed|Timeout|Not Run)|\*\*\*(Failed|Exception|Timeout)/ { outcome[name] = "failed" }
END {
    total_passed = 0; total_failed = 0
    print "Test cases:"
    for (i = 1; i <= count; i++) {
        test = order[i]
        if (kind[test] == "gtest") {
            p = ran[test] - failed[test]; f = failed[test] + 0
        } else if (kind[test] == "xunit") {
            p = passed[test]; f = failed[test]
        } else {
            p = outcome[test] == "passed" ? 1 : 0; f = 1 - p
        }
        # A binary that died before its summary failed as a whole.
        if (outcome[test] == "failed" && f == 0) f = 1
        if (f > 0 && names[test] == "") names[test] = " (see its output above)"
        total_passed += p; total_failed += f
        printf "  %-24s %5d passed, %d failed%s\n", test, p, f, (f > 0 ? ":" names[test] : "")
    }
    printf "%d passed, %d failed\n", total_passed, total_failed
}
