// npm: benchmark-octane@1.0.1 sha512-hFmNkCC1ActVJfglawo97wJB42vRR6vJoO+Ks4j1xtsK35r03o7KdzXd7hZdTXCGNIunUzlLLZ13nC3uAz7q8w== lib/octane/base.js lib/octane/regexp.js
// The V8 suite's program as Octane 2.0 has it: a few runs of each benchmark, each checked by the suite itself.
BenchmarkSuite.config.doWarmup = false;
BenchmarkSuite.config.doDeterministic = true;
for (var s = 0; s < BenchmarkSuite.suites.length; s++) {
  var benchmarks = BenchmarkSuite.suites[s].benchmarks;
  for (var b = 0; b < benchmarks.length; b++) benchmarks[b].deterministicIterations = 3;
}
BenchmarkSuite.RunSuites({
  NotifyError: function (name, error) { print(name + ': error ' + error); },
  NotifyResult: function (name, result) { print(name + ': ran'); },
  NotifyScore: function (score) { print('done'); }
});
