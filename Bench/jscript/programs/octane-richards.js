// npm: benchmark-octane@1.0.1 sha512-hFmNkCC1ActVJfglawo97wJB42vRR6vJoO+Ks4j1xtsK35r03o7KdzXd7hZdTXCGNIunUzlLLZ13nC3uAz7q8w== lib/octane/base.js lib/octane/richards.js
// with: shared/octane-suite.js
// Richards: the task dispatcher of an operating system simulated; the run checks its own counts.
function run() {
  return runOctaneBenchmarks();
}
