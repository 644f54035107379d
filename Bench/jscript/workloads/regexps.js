// Regular expressions: a literal in a loop and a hoisted one with replace, test of a literal, exec with /g.
function run() {
    var s = "foo boo zoo", total = 0, hoisted = /o/g, words = /(\w)(\w+)/g;
    for (var i = 0; i < 5000; i++) {
        total += s.replace(/o/g, "0").length;
        total += s.replace(hoisted, "0").length;
        if (/b(o+)/.test(s)) total++;
        words.lastIndex = 0;
        var m;
        while ((m = words.exec(s)) != null) total += m[2].length;
    }
    return total;
}
