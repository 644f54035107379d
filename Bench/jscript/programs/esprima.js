// npm: esprima@4.0.1 sha512-eGuFFw7Upda+g4p+QHvnW0RyTX/SVeJBDM/gCtMARO0cLuT2HcEKnTPvhjV6aGeqrCB/sbNop0Kszm0jsaWU4A== dist/esprima.js
// esprima.parseScript of its own source (about 6 700 lines), with locations.
function run() {
    var tree = esprima.parseScript(librarySource, { loc: true });
    var last = tree.body[tree.body.length - 1];
    return tree.body.length + " " + last.type + " " + last.loc.end.line;
}
