// npm: esprima@4.0.1 sha512-eGuFFw7Upda+g4p+QHvnW0RyTX/SVeJBDM/gCtMARO0cLuT2HcEKnTPvhjV6aGeqrCB/sbNop0Kszm0jsaWU4A== dist/esprima.js
var tokens = esprima.tokenize('var answer = 6 * 7; if (answer) { print("ok"); }');
var out = []; for (var i = 0; i < tokens.length; i++) out.push(tokens[i].type + ':' + tokens[i].value); print(out.join(' '));
function walk(node, depth) { if (!node || typeof node.type != 'string') return; var line = ''; for (var i = 0; i < depth; i++) line += '  '; print(line + node.type + (node.name ? ' ' + node.name : '') + (node.operator ? ' ' + node.operator : '') + (node.raw ? ' ' + node.raw : ''));
  for (var key in node) { var v = node[key]; if (v && typeof v == 'object') { if (v.length !== undefined) { for (var j = 0; j < v.length; j++) walk(v[j], depth + 1); } else walk(v, depth + 1); } } }
walk(esprima.parseScript('function f(a, b) { return a + b * 2; } var x = f(1, [2, 3].length);'), 0);
try { esprima.parseScript('var = ;'); } catch (e) { print('error: ' + e.description + ' at ' + e.lineNumber + ':' + e.column); }
