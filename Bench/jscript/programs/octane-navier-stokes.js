// npm: benchmark-octane@1.0.1 sha512-hFmNkCC1ActVJfglawo97wJB42vRR6vJoO+Ks4j1xtsK35r03o7KdzXd7hZdTXCGNIunUzlLLZ13nC3uAz7q8w== lib/octane/base.js lib/octane/navier-stokes.js
// with: shared/octane-suite.js
// NavierStokes: one frame of a 128 × 128 fluid solver per run; its 15th frame checks the density field.
function run() {
  return runOctaneBenchmarks();
}
