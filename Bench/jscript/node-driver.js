// Runs one workload of Bench/jscript in node: the file's global code once, then its run()
// repeatedly: warm-up, then the measured runs, each for at least a time and a number of runs. Prints: result <key> <ms per run> ms checksum <value of run()>.
"use strict";
const fs = require("fs");
const vm = require("vm");

const [workload, key, warmUpMs, warmUpRuns, measureMs, measureRuns] = process.argv.slice(2);
vm.runInThisContext(fs.readFileSync(workload, "utf8"), { filename: workload });
const run = globalThis.run;
let checksum = "";

function runFor(budgetMs, leastRuns) {
    const start = process.hrtime.bigint();
    let runs = 0, elapsedMs = 0;
    while (runs < leastRuns || elapsedMs < budgetMs) {
        checksum = String(run());
        runs++;
        elapsedMs = Number(process.hrtime.bigint() - start) / 1e6;
    }
    return elapsedMs / runs;
}

runFor(Number(warmUpMs), Number(warmUpRuns));
const perRun = runFor(Number(measureMs), Number(measureRuns));
console.log(`result\t${key}\t${perRun}\tms\tchecksum ${checksum}`);
