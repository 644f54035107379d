// npm: benchmark-octane@1.0.1 sha512-hFmNkCC1ActVJfglawo97wJB42vRR6vJoO+Ks4j1xtsK35r03o7KdzXd7hZdTXCGNIunUzlLLZ13nC3uAz7q8w== lib/octane/base.js lib/octane/regexp.js
// with: shared/octane-suite.js
// RegExp: the suite's regular expressions over its generated inputs; the run checks the sum of the matches.
function run() {
  return runOctaneBenchmarks();
}
