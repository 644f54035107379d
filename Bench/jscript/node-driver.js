// Runs one workload of Bench/jscript in node: the prelude (code, may be empty), the library files (if any) and the
// workload's global code once, then its run() repeatedly: one first run, a warm-up, then the measured runs, each for
// at least a time and a number of runs. The libraries' text, joined by line breaks, is the global librarySource.
// Prints: result <key>/first <ms of the first run> ms, then result <key> <ms per run> ms checksum <value of run()>.
"use strict";
const fs = require("fs");
const vm = require("vm");

const [workload, key, warmUpMs, warmUpRuns, measureMs, measureRuns, prelude = "", ...libraries] = process.argv.slice(2);
vm.runInThisContext(prelude);
globalThis.librarySource = libraries.map(file => fs.readFileSync(file, "utf8")).join("\n");
for (const file of libraries) vm.runInThisContext(fs.readFileSync(file, "utf8"), { filename: file });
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

console.log(`result\t${key}/first\t${runFor(0, 1)}\tms`);
runFor(Number(warmUpMs), Number(warmUpRuns));
const perRun = runFor(Number(measureMs), Number(measureRuns));
console.log(`result\t${key}\t${perRun}\tms\tchecksum ${checksum}`);
