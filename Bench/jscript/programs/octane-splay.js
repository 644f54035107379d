// npm: benchmark-octane@1.0.1 sha512-hFmNkCC1ActVJfglawo97wJB42vRR6vJoO+Ks4j1xtsK35r03o7KdzXd7hZdTXCGNIunUzlLLZ13nC3uAz7q8w== lib/octane/base.js lib/octane/splay.js
// with: shared/octane-suite.js
// Splay: 80 inserts and removals in a splay tree of 8 000 nodes per run.
function run() {
  return runOctaneBenchmarks();
}
