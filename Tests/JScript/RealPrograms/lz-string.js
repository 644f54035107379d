// npm: lz-string@1.5.0 sha512-h5bgJWpxJNswbU7qCrV0tIKQCaS3blPDrqKWx+QxzuzL1zGUzij9XCWLrSLsJPu5t+eWA/ycetzYAO5IOMcWAQ== libs/lz-string.js
var text = 'hello world hello world hello world, the quick brown fox jumps over the lazy dog';
var b64 = LZString.compressToBase64(text); print(b64);
print(LZString.decompressFromBase64(b64) === text);
var uri = LZString.compressToEncodedURIComponent('ünïcödé ' + text); print(uri, LZString.decompressFromEncodedURIComponent(uri));
print(LZString.compress('aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa').length);
