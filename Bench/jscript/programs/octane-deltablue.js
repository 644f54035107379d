// npm: benchmark-octane@1.0.1 sha512-hFmNkCC1ActVJfglawo97wJB42vRR6vJoO+Ks4j1xtsK35r03o7KdzXd7hZdTXCGNIunUzlLLZ13nC3uAz7q8w== lib/octane/base.js lib/octane/deltablue.js
// with: shared/octane-suite.js
// DeltaBlue: the one-way constraint solver's chain and projection tests, which check their own values.
function run() {
  return runOctaneBenchmarks();
}
