// npm: crypto-js@4.2.0 sha512-KALDyEYgpY+Rlob/iriUtjV6d5Eq+Y191A5g4UqLAi8CyGP9N1+FdVbkc1SxKc2r4YAYqG8JzO2KGL+AizD70Q== core.js enc-base64.js md5.js sha1.js sha256.js hmac.js evpkdf.js cipher-core.js aes.js
// CryptoJS.SHA256 of its own source (about 60 KB), then AES-CBC of the first 16 000 characters with a fixed key and IV.
function run() {
    var hash = CryptoJS.SHA256(librarySource).toString();
    var key = CryptoJS.enc.Hex.parse("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
    var iv = CryptoJS.enc.Hex.parse("0f0e0d0c0b0a09080706050403020100");
    var plain = librarySource.substring(0, 16000);
    var sealed = CryptoJS.AES.encrypt(plain, key, { iv: iv });
    var opened = CryptoJS.AES.decrypt(sealed, key, { iv: iv }).toString(CryptoJS.enc.Utf8);
    return hash.substring(0, 16) + " " + sealed.toString().length + " " + (opened == plain);
}
