// npm: benchmark-octane@1.0.1 sha512-hFmNkCC1ActVJfglawo97wJB42vRR6vJoO+Ks4j1xtsK35r03o7KdzXd7hZdTXCGNIunUzlLLZ13nC3uAz7q8w== lib/octane/base.js lib/octane/earley-boyer.js
// with: shared/octane-suite.js
// EarleyBoyer: the Earley parser and the Boyer theorem prover compiled from Scheme, each checking its result.
function run() {
  return runOctaneBenchmarks();
}
