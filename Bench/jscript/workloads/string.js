// Strings: a concatenation built piece by piece, then an array of pieces joined.
function run() {
    var text = "";
    for (var i = 0; i < 2000; i++)
        text += i % 10;
    var parts = [];
    for (var k = 0; k < 10000; k++)
        parts.push("item" + k);
    var joined = parts.join(",");
    return text.length + joined.length + joined.charCodeAt(joined.length - 1);
}
