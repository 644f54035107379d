// npm: json3@3.3.3 sha512-c7/8mbUsKigAbLkD5B010BK4D9LZm7A1pNItkEwiUZRpIN66exu/e7YQWysGun+TRKaJp8MhemM+VkfWv42aCA== lib/json3.js
print(JSON3.stringify({a: [1, "x", null, true], b: {c: 1.5, d: "q\"\n"}}));
print(JSON3.parse('{"k":[1,2,{"z":"q"}]}').k[2].z);
print(JSON3.stringify(JSON3.parse('[1e3,"\\u0041",-0.5,{"n":null}]')));
print(JSON3.stringify({x: [new Date(0)]}, null, 2));
