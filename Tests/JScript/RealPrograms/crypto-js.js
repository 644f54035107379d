// npm: crypto-js@4.2.0 sha512-KALDyEYgpY+Rlob/iriUtjV6d5Eq+Y191A5g4UqLAi8CyGP9N1+FdVbkc1SxKc2r4YAYqG8JzO2KGL+AizD70Q== core.js enc-base64.js md5.js sha1.js sha256.js hmac.js evpkdf.js cipher-core.js aes.js
print(CryptoJS.MD5('The quick brown fox').toString());
print(CryptoJS.SHA1('abc').toString());
print(CryptoJS.SHA256('abc').toString());
print(CryptoJS.HmacSHA256('message', 'key').toString(CryptoJS.enc.Base64));
print(CryptoJS.enc.Base64.stringify(CryptoJS.enc.Utf8.parse('hi there')));
var key = CryptoJS.enc.Hex.parse('000102030405060708090a0b0c0d0e0f'), iv = CryptoJS.enc.Hex.parse('0f0e0d0c0b0a09080706050403020100');
var enc = CryptoJS.AES.encrypt('secret text', key, {iv: iv}); print(enc.toString());
print(CryptoJS.AES.decrypt(enc, key, {iv: iv}).toString(CryptoJS.enc.Utf8));
