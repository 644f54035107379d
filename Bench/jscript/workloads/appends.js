// Strings built by += on a global and on a local that closures share, across calls: 20 000 appends each.
var appended = "";

function appendToGlobal(piece) {
    appended += piece;
}

function run() {
    appended = "";
    for (var i = 0; i < 20000; i++) appendToGlobal("ab" + (i % 10));
    var shared = "";
    var add = function (piece) { shared += piece; };
    var mark = function () { shared += ";"; };
    for (var j = 0; j < 20000; j++) {
        add(j % 7);
        if (j % 100 == 0) mark();
    }
    return appended.length + shared.length + appended.charCodeAt(appended.length - 1) + shared.charCodeAt(1000);
}
