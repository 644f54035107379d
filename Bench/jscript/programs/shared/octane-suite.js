// The driver of the V8 suite's programs, loaded after base.js and one program file: the first call seeds the
// suite's random numbers and runs each benchmark's setup; every call then runs each benchmark's run function once.
// The benchmarks check their own results and throw when one is wrong. The value names the benchmarks run, and for
// raytrace adds its brightness sum (the same after any number of runs). The function is a property of the global
// object, so that the program's own procedure sees it in every engine.
var octaneBenchmarks = null;

this.runOctaneBenchmarks = function () {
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
  return names.join(" ") + (typeof checkNumber == "number" ? " " + checkNumber : "");
};
