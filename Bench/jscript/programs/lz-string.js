// npm: lz-string@1.5.0 sha512-h5bgJWpxJNswbU7qCrV0tIKQCaS3blPDrqKWx+QxzuzL1zGUzij9XCWLrSLsJPu5t+eWA/ycetzYAO5IOMcWAQ== libs/lz-string.js
// LZString.compress / decompress and the Base64 forms, of its own source (about 16 KB) three times over.
function run() {
    var text = librarySource + librarySource + librarySource;
    var packed = LZString.compress(text);
    var base64 = LZString.compressToBase64(text);
    var same = LZString.decompress(packed) == text && LZString.decompressFromBase64(base64) == text;
    return packed.length + " " + base64.length + " " + same;
}
