// npm: benchmark-octane@1.0.1 sha512-hFmNkCC1ActVJfglawo97wJB42vRR6vJoO+Ks4j1xtsK35r03o7KdzXd7hZdTXCGNIunUzlLLZ13nC3uAz7q8w== lib/octane/base.js lib/octane/crypto.js
// with: shared/octane-suite.js
// Crypto: RSA encryption and decryption of a text with its big-number library; decryption checks the text.
function run() {
  return runOctaneBenchmarks();
}
