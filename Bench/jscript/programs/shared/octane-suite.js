// The driver of the V8 suite's programs (base.js and one program file loaded before it): the first run() call seeds
// the suite's random numbers and runs each benchmark's setup; every call then runs each benchmark's run function
// once. The benchmarks check their own results and throw when one is wrong; the value names the benchmarks run and
// what the program's file adds (a value that does not depend on the number of runs).
var octaneBenchmarks = null;

function runOctaneBenchmarks(resultOfProgram) {
  var b;
  if (octaneBenchmarks == null) {
    BenchmarkSuite.ResetRNG();
    octaneBenchmarks = [];
    for (var s = 0; s < BenchmarkSuite.suites.length; s++) {
      var benchmarks = BenchmarkSuite.suites[s].benchmarks;
      for (b = 0; b < benchmarks.length; b++) {
        benchmarks[b].Setup();
        octaneBenchmarks.push(benchmarks[b]);
      }
    }
  }
  var names = [];
  for (b = 0; b < octaneBenchmarks.length; b++) {
    octaneBenchmarks[b].run();
    names.push(octaneBenchmarks[b].name);
  }
  return names.join(" ") + (resultOfProgram ? " " + resultOfProgram() : "");
}
