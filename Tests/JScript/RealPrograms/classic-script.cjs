// Runs a file in node as a classic script, as the tool runs it: global vars are properties of the global object,
// the top-level this is the global object, and print writes its arguments and a line break.
const fs = require("fs");
const vm = require("vm");
globalThis.print = (...values) => console.log(values.map(String).join(" "));
vm.runInThisContext(fs.readFileSync(process.argv[2], "utf8"), { filename: process.argv[2] });
