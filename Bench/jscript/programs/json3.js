// npm: json3@3.3.3 sha512-c7/8mbUsKigAbLkD5B010BK4D9LZm7A1pNItkEwiUZRpIN66exu/e7YQWysGun+TRKaJp8MhemM+VkfWv42aCA== lib/json3.js
// prelude: JSON = undefined;
// JSON3.stringify of a generated document of about 250 KB, then JSON3.parse of the text; the prelude hides the
// engine's own JSON, so that json3 runs its own code everywhere.
function makeJsonDocument() {
    var seed = 7, items = [];
    function next() {
        seed = (seed * 69069 + 1) % 4294967296;
        return seed;
    }
    for (var i = 0; i < 1500; i++) {
        items.push({
            id: i, name: "item " + next() % 100000, price: (next() % 100000) / 100,
            tags: ["red" + next() % 10, "blue" + next() % 10], active: next() % 2 == 0, note: null,
            nested: { depth: 1, text: "line\n\"quoted\"\t\u00e9 " + i }
        });
    }
    return { version: 3, title: "bench", items: items };
}

function run() {
    if (typeof benchJsonDocument == "undefined") benchJsonDocument = makeJsonDocument();
    var text = JSON3.stringify(benchJsonDocument);
    var back = JSON3.parse(text);
    return text.length + " " + back.items.length + " " + back.items[1499].name + " " + back.items[1499].price;
}
