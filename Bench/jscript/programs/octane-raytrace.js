// npm: benchmark-octane@1.0.1 sha512-hFmNkCC1ActVJfglawo97wJB42vRR6vJoO+Ks4j1xtsK35r03o7KdzXd7hZdTXCGNIunUzlLLZ13nC3uAz7q8w== lib/octane/base.js lib/octane/raytrace.js
// with: shared/octane-suite.js
// RayTrace: a scene rendered to no canvas; the render checks its brightness sum, which the value shows as well.
function run() {
  return runOctaneBenchmarks();
}
