namespace Ambrel.JScript.Tests;

/// <summary>JScript programs run end to end; each returns a string that is compared with the expected one.</summary>
public sealed class ConformanceTests : IClassFixture<ConformanceTests.HostFixture>
{
    private readonly ScriptHost _host;

    public ConformanceTests(HostFixture fixture)
    {
        _host = fixture.Host;
    }

    public sealed class HostFixture : IDisposable
    {
        public ScriptHost Host { get; } = new();

        public void Dispose() => Host.Dispose();
    }

    public static TheoryData<string, string> Cases => new()
    {
        // + with strings
        { "return String(1 + 2 + '3');", "33" },
        { "return '1' + 2 + 3;", "123" },
        { "var a = '5'; var b = 2; return String(a - b) + ',' + (a * b) + ',' + (a + b);", "3,10,52" },
        { "return String([] + {});", "[object Object]" },
        { "return String(true + 1) + ',' + (null + 1) + ',' + (undefined + 1);", "2,1,NaN" },
        // == vs ===
        { "return String(null == undefined) + ',' + (null === undefined);", "true,false" },
        { "return String('1' == 1) + ',' + ('1' === 1);", "true,false" },
        { "return String(NaN == NaN) + ',' + (NaN != NaN);", "false,true" },
        { "return String(0 == '') + ',' + (false == '0') + ',' + (null == 0);", "true,true,false" },
        { "var o = {}; var p = o; return String(o == p) + ',' + (o === {});", "true,false" },
        // number to string
        { "return String(1e21) + ',' + 1e20;", "1e+21,100000000000000000000" },
        { "return String(0.000001) + ',' + 0.0000001;", "0.000001,1e-7" },
        { "return String(-0) + ',' + (1/-0);", "0,-Infinity" },
        { "return String(123.456) + ',' + (1/3);", "123.456,0.3333333333333333" },
        { "return (255).toString(16) + ',' + (0.5).toString(2) + ',' + (3.14159).toFixed(2);", "ff,0.1,3.14" },
        { "return String(0.1 + 0.2);", "0.30000000000000004" },
        // ToNumber of strings
        { "return String(Number('')) + ',' + Number('0x1A') + ',' + Number('12px') + ',' + Number(' 12 ');", "0,26,NaN,12" },
        { "return String(+'3.5e2') + ',' + (+'-Infinity') + ',' + (+'1e') + ',' + ('10' / '4');", "350,-Infinity,NaN,2.5" },
        // hoisting and closures in loops
        { "var r = typeof f + ',' + x; var x = 5; function f() {} return r;", "function,undefined" },
        { "var fs = []; for (var i = 0; i < 3; i++) fs.push(function() { return i; }); return fs[0]() + ',' + fs[2]();", "3,3" },
        { "var fs = []; for (var i = 0; i < 3; i++) fs.push(function(k) { return function() { return k; }; }(i)); return fs[0]() + ',' + fs[2]();", "0,2" },
        { "function counter() { var n = 0; return function() { n++; return n; }; } var c = counter(); c(); c(); return String(c());", "3" },
        // undefined vs null and typeof
        { "var u; return typeof u + ',' + typeof null + ',' + typeof 1 + ',' + typeof 'a' + ',' + typeof {} + ',' + typeof [] + ',' + typeof function(){};", "undefined,object,number,string,object,object,function" },
        { "var o = {a: 1}; return String(o.b) + ',' + (o.b === undefined) + ',' + ('a' in o) + ',' + ('b' in o);", "undefined,true,true,false" },
        // parseInt
        { "return String(parseInt('08')) + ',' + parseInt('010') + ',' + parseInt('010', 10) + ',' + parseInt('0x1f') + ',' + parseInt('ff', 16);", "0,8,10,31,255" },
        { "return String(parseInt('12px')) + ',' + parseInt('abc') + ',' + parseFloat('3.14abc') + ',' + parseInt('  -42');", "12,NaN,3.14,-42" },
        // array length and default sort
        { "var a = [1, 2, 3]; a[10] = 4; return String(a.length) + ',' + a[5];", "11,undefined" },
        { "var a = [1, 2, 3]; a.length = 1; return String(a) + ',' + a.length;", "1,1" },
        { "var a = [3, 1, 2]; a.foo = 'x'; return String(a.length);", "3" },
        { "return [10, 9, 1, 100, 25].sort().join(',');", "1,10,100,25,9" },
        { "return [10, 9, 1, 100, 25].sort(function(a, b) { return a - b; }).join(',');", "1,9,10,25,100" },
        { "var a = [1, , 3]; return a.length + ',' + (1 in a) + ',' + a.join('-');", "3,false,1--3" },
        // for-in order
        { "var o = {z: 1, a: 2, m: 3}; o.b = 4; delete o.a; var s = ''; for (var k in o) s += k; return s;", "zmb" },
        { "var a = ['x', 'y']; a.extra = 1; var s = ''; for (var k in a) s += k + ';'; return s;", "0;1;extra;" },
        // Date months from 0
        { "var d = new Date(2024, 0, 31); d.setMonth(1); return d.getMonth() + ',' + d.getDate();", "2,2" },
        { "var d = new Date(2020, 11, 25, 10, 30); return d.getFullYear() + '-' + d.getMonth() + '-' + d.getDate() + ' ' + d.getHours() + ':' + d.getMinutes() + ' ' + d.getDay();", "2020-11-25 10:30 5" },
        { "return String(Date.UTC(1970, 0, 1)) + ',' + new Date(0).getTime();", "0,0" },
        // control flow
        { "var s = ''; outer: for (var i = 0; i < 3; i++) { for (var j = 0; j < 3; j++) { if (j == 1) continue outer; if (i == 2) break outer; s += i + '' + j + ' '; } } return s;", "00 10 " },
        { "var s = ''; switch (2) { case 1: s += 'a'; case 2: s += 'b'; case 3: s += 'c'; break; default: s += 'd'; } return s;", "bc" },
        { "var s = ''; switch ('x') { case 'y': s = 'y'; break; default: s = 'default'; case 'z': s += 'z'; } return s;", "defaultz" },
        { "var n = 0; do { n++; } while (n < 5); var m = 0; while (true) { if (++m > 3) break; } return n + ',' + m;", "5,4" },
        { "try { throw new TypeError('bad'); } catch (e) { return e.name + ':' + e.message + ':' + (e instanceof TypeError) + (e instanceof Error); }", "TypeError:bad:truetrue" },
        { "var s = ''; try { try { throw 'x'; } finally { s += 'f'; } } catch (e) { s += e; } return s;", "fx" },
        { "try { null.foo; } catch (e) { return String(e instanceof TypeError); }", "true" },
        // operators
        { "return String(5 % 3) + ',' + (-5 % 3) + ',' + (5.5 % 2) + ',' + (1 / 0) + ',' + (-1 >>> 0) + ',' + (1 << 31) + ',' + (~5);", "2,-2,1.5,Infinity,4294967295,-2147483648,-6" },
        { "var x = 5; x += 2; x *= 3; x -= 1; x /= 4; x %= 3; return String(x);", "2" },
        { "var a = null || 'd'; var b = 0 && 'x'; var c = 'p' && 'q'; return a + ',' + b + ',' + c;", "d,0,q" },
        { "var o = {n: 1}; o.n++; ++o.n; o['n'] += 10; var a = [1]; a[0]--; return o.n + ',' + a[0];", "13,0" },
        { "return String(void 0) + ',' + (typeof void 0) + ',' + (1, 2, 3);", "undefined,undefined,3" },
        { "var o = {a: 1}; var r = delete o.a; return r + ',' + ('a' in o);", "true,false" },
        { "return String(3 > 2 > 1) + ',' + ('b' > 'a') + ',' + ('10' < '9') + ',' + (10 < 9) + ',' + (NaN < 1);", "false,true,true,false,false" },
        // objects, prototypes, functions
        { "function P(x) { this.x = x; } P.prototype.get = function() { return this.x; }; var p = new P(7); return p.get() + ',' + (p instanceof P) + ',' + p.hasOwnProperty('x') + ',' + p.hasOwnProperty('get');", "7,true,true,false" },
        { "function who() { return this; } var f = who; var o = {m: who}; return String(who() === f()) + ',' + (o.m() === o) + ',' + (typeof who());", "true,true,object" },
        { "function add(a, b) { return a + b; } return add.call(null, 1, 2) + ',' + add.apply(null, [3, 4]) + ',' + add.length;", "3,7,2" },
        { "var fact = function f(n) { return n <= 1 ? 1 : n * f(n - 1); }; return String(fact(5));", "120" },
        { "var o = {toString: function() { return 'O!'; }}; return 'x' + o;", "xO!" },
        { "var o = {valueOf: function() { return 42; }}; return String(o + 1) + ',' + (o > 41);", "43,true" },
        // strings
        { "var s = 'Hello, World'; return s.charAt(0) + s.substring(7, 12) + s.indexOf('o') + s.lastIndexOf('o') + s.toUpperCase().slice(-5) + s.substr(1, 3);", "HWorld48WORLDell" },
        { "return 'a,b,,c'.split(',').length + ',' + 'abc'.split('').join('-') + ',' + 'x'.concat('y', 1);", "4,a-b-c,xy1" },
        { "return 'aXbXc'.replace('X', '-') + ',' + 'aXbXc'.replace(/X/g, '+') + ',' + 'john smith'.replace(/(\\w+)\\s(\\w+)/, '$2 $1');", "a-bXc,a+b+c,smith john" },
        { "var m = 'a1b22c333'.match(/\\d+/g); return m.length + ':' + m.join(',') + ',' + /b(\\d)/.exec('ab5')[1] + ',' + /^a/i.test('Abc') + ',' + 'abc'.search(/c/);", "3:1,22,333,5,true,2" },
        { "return 'abc'.replace(/b/, function(m) { return m.toUpperCase(); }) + ',' + String.fromCharCode(72, 105) + ',' + 'Hi'.charCodeAt(1);", "aBc,Hi,105" },
        // globals and Math
        { "return Math.max(1, 5, 3) + ',' + Math.min() + ',' + Math.round(2.5) + ',' + Math.round(-2.5) + ',' + Math.floor(-1.5) + ',' + Math.abs(-3) + ',' + Math.pow(2, 10);", "5,Infinity,3,-2,-2,3,1024" },
        { "return escape('a b+c/ä') + ',' + unescape('%41%u0042') + ',' + encodeURIComponent('a b&c') + ',' + encodeURI('http://x/a b?c=d') + ',' + decodeURIComponent('%E2%82%AC');", "a%20b+c/%E4,AB,a%20b%26c,http://x/a%20b?c=d,€" },
        { "return String(isNaN('abc')) + ',' + isFinite('12') + ',' + isNaN(NaN) + ',' + isFinite(Infinity);", "true,true,true,false" },
        { "var a = [1, 2, 3, 4, 5]; var r = a.splice(1, 2, 'x'); return a.join() + '|' + r.join() + '|' + a.slice(1, -1).join() + '|' + a.reverse().join() + '|' + a.concat([9], 8).length;", "1,x,4,5|2,3|x,4|5,4,x,1|6" },
        { "var a = [1, 2]; a.push(3, 4); var last = a.pop(); var first = a.shift(); a.unshift(0); return a.join() + ',' + last + ',' + first;", "0,2,3,4,1" },
        { "var e = new Error('m'); return e.message + ',' + e + ',' + String(new RangeError('r'));", "m,Error: m,RangeError: r" },
        { "return Number.MAX_VALUE + ',' + (1.5e300 * 1e10) + ',' + (7).toExponential(2) + ',' + (123.456).toPrecision(4);", "1.7976931348623157e+308,Infinity,7.00e+0,123.5" },
        // locals that get a static type keep their behaviour
        { "var r = typeof x; var x = 1; return r;", "undefined" },
        { "var x = 1; x = 'a'; return typeof x;", "string" },
        { "var x = 1; var f = function() { x = 'b'; }; f(); return typeof x;", "string" },
        { "var n = 0; for (var i = 0; i < 3; i++) n += i; return n + typeof n + i;", "3number3" },
        { "var s = ''; for (var i = 0; i < 3; i++) s += i; return s + s.length;", "0123" },
        { "var x = 5; x /= 2; var y = x; x <<= 1; return x + ',' + y + ',' + (y % 1) + ',' + (-4 % 2);", "4,2.5,0.5,0" },
        { "if (false) { var y = 1; } return typeof y;", "undefined" },
        { "var b = true; b = !b; var c = b || 'x'; return typeof b + b + c;", "booleanfalsex" },
        { "var big = 2147483647; big = big + 1; var i = 0; i--; return big + ',' + i + ',' + (1 / (0 * -1));", "2147483648,-1,-Infinity" },
        // number formatting rounds half-up on the exact decimal value and keeps the sign
        { "return [(2.5).toFixed(0), (1.25).toFixed(1), (0.5).toFixed(0), (1.125).toFixed(2), (-0.001).toFixed(2), (1.005).toFixed(2), (0).toFixed(1), (-1.5).toFixed(0)].join();", "3,1.3,1,1.13,-0.00,1.00,0.0,-2" },
        { "return [(65).toPrecision(1), (2.5).toPrecision(1), (0.000123).toPrecision(2), (123456).toPrecision(2), (99.99).toPrecision(3), (0).toPrecision(3), (1e-7).toPrecision(1)].join();", "7e+1,3,0.00012,1.2e+5,100,0.00,1e-7" },
        { "return [(12.5).toExponential(1), (-1.25).toExponential(1), (0).toExponential(2), (9.99).toExponential(1), (123).toExponential()].join();", "1.3e+1,-1.3e+0,0.00e+0,1.0e+1,1.23e+2" },
        { "return Math.round(0.49999999999999994) + ',' + Math.round(-0.5) + ',' + (1 / Math.round(-0.2)) + ',' + Math.round(4503599627370495.5);", "0,0,-Infinity,4503599627370496" },
        { "return (0.1).toString(2) + ',' + (255.5).toString(16) + ',' + (-0.5).toString(2);", "0.0001100110011001100110011001100110011001100110011001101,ff.8,-0.1" },
        // JScript's conversions for .NET parameters; a .NET array is the parameter array itself
        { "var b : boolean = 2 > 1; return System.Uri.EscapeDataString(b) + ',' + System.Uri.EscapeDataString(1 < 2) + ',' + System.Math.Sqrt('16') + ',' + System.Math.Abs('-2.5');", "true,true,4,2.5" },
        { "var a : System.Collections.ArrayList = new System.Collections.ArrayList(); a.Add('A'); a.Add('B'); return System.String.Join('|', a.ToArray());", "A|B" },
        { "var o : Object[] = ['m', 'n']; var u = o; return System.String.Format('{0}-{1}', o) + ',' + System.String.Format('{0}-{1}', u) + ',' + System.String.Format('{0}+{1}', 'p', 'q');", "m-n,m-n,p+q" },
        // .NET exceptions in catch
        { "try { System.Int32.Parse('x'); } catch (e) { var ex : System.Exception = e; return e.GetType().Name + ',' + (e instanceof System.FormatException) + ',' + (e instanceof Error) + ',' + e.name + ',' + (ex.Message == e.message) + ',' + (e.Message == e.message); }", "FormatException,true,true,FormatException,true,true" },
        // typed arrays meet JScript arrays
        { "var t : int[] = [3, 1, 2]; var j : Array = t; return j.length + ',' + j.join('-') + ',' + (j instanceof Array) + ',' + System.Array.IndexOf(t, 3) + ',' + System.Array.IndexOf(t, 2);", "3,3-1-2,true,0,2" },
        { "var t : String[] = ['x', 'y']; var k = '1'; var r = t[k] + t['0']; try { r += t['y']; } catch (e) { r += ',' + (e instanceof RangeError); } return r;", "yx,true" },
        { "var t : String[] = ['x', 'y']; var s = ''; for (var i in t) s += i + '=' + t[i] + ';'; return s;", "0=x;1=y;" },
        // Enumerator over script and .NET collections, VBArray and a[i, j] over .NET arrays with lower bounds
        { "var s = ''; for (var e = new Enumerator([1, 'a', 2]); !e.atEnd(); e.moveNext()) s += e.item(); e.moveFirst(); return s + ',' + e.item() + ',' + new Enumerator([]).atEnd();", "1a2,1,true" },
        { "var l = new System.Collections.ArrayList(); l.Add(4); l.Add(5); var s = ''; for (var e = new Enumerator(l); !e.atEnd(); e.moveNext()) s += e.item(); try { new Enumerator(3); } catch (x) { s += ',' + (x instanceof TypeError); } return s;", "45,true" },
        { "var lengths : int[] = [2, 2], lows : int[] = [1, 0]; var a = System.Array.CreateInstance(System.Type.GetType('System.Int32'), lengths, lows); a[2, 1] = 7; var u = a; var v = new VBArray(u); return u[2, 1] + ',' + v.getItem(2, 1) + ',' + v.toArray() + ',' + v.lbound(1) + ',' + v.ubound(2) + ',' + [5, 6][0, 1];", "7,7,0,0,0,7,1,1,6" },
        // multi-dimensional and jagged arrays, parameter arrays
        { "var m : int[,] = new int[2, 3]; m[1, 2] = 7; m[0, 1] += 2; return m[1, 2] + ',' + m[0, 1] + ',' + m.Length + ',' + m.Rank + ',' + m.GetLength(1);", "7,2,6,2,3" },
        { "var j : int[][] = new int[2][]; j[0] = [1, 2]; j[1] = new int[3]; var k : int[,][] = new int[1, 1][]; k[0, 0] = j[0]; return j[0][1] + ',' + j[1].Length + ',' + k[0, 0][0];", "2,3,1" },
        { "function s(... n : int[]) : int { var t = 0; for (var i = 0; i < n.Length; i++) t += n[i]; return t; } var f = s; var a : int[] = [4, 5]; return s() + ',' + s(1) + ',' + s(1, 2, 3) + ',' + s(a) + ',' + f(6, 7);", "0,1,6,9,13" },
        { "var t = [1, 2]; var u = t; t[(u.length, 0)] = 9; return String(t);", "9,2" },
        // declarations: extra arguments are evaluated and dropped
        { "var log = ''; function two(a, b) { return a + b; } function none() { return 'n'; } return two(1, 2, log += 'x') + none(log += 'y') + log;", "3nxy" },
        // the prototypes of String, Number and Boolean are objects of their kind
        { "return Number.prototype.toString() + ',' + Boolean.prototype.valueOf() + ',' + String.prototype.length + ',' + Object.prototype.toString.call(Number.prototype);", "0,false,0,[object Number]" },
        // small ones
        { "var r = ''; try { r = String('x' in true); } catch (e) { r = String(e instanceof TypeError); } return r + ',' + ''.search() + ',' + 'aß'.toUpperCase() + ',' + 'ﬁx'.toUpperCase() + ',' + 'ß'.toLowerCase();", "true,0,ASS,FIX,ß" },
        { "var z = -0; return String(1 / (z % 1)) + ',' + (1 / z);", "-Infinity,-Infinity" },
        { "var i = Infinity; return String(--i) + ',' + (-Infinity - 1);", "Infinity,-Infinity" },
        { "return String(--Infinity);", "Infinity" },
        { "function d() { return 1; } var r = d(); function d() { return 2; } return r + ',' + d();", "2,2" },
        // array length is set even where trailing elements are holes
        { "var a = []; a.length = 2; var n = a.unshift('x'); var b = [1, 2, , ]; b.length = 5; b.splice(1, 0, 'y', 'z'); var c = [1, , , ]; c.length = 4; c.splice(0, 1); return n + ',' + a.length + ',' + b.length + ',' + c.length;", "3,3,7,3" },
        // built-in methods are not constructors
        { "var r = ''; try { new String.prototype.charAt(); r = 'constructed'; } catch (e) { r = String(e instanceof TypeError); } try { new Math.max(); } catch (e) { r += e instanceof TypeError; } return r + (new Number(2) + 1) + new Array(2).length;", "truetrue32" },
        // the Array methods work on any object with a length
        { "var o = {length: 2, 0: 'a', 1: 'b'}; o.join = Array.prototype.join; return o.join('-') + ',' + Array.prototype.slice.call(o, 1).join() + ',' + Array.prototype.join.call('xyz', '.');", "a-b,b,x.y.z" },
        { "var o = {length: 2, 0: 'b', 1: 'a'}; var p = Array.prototype; var n = p.push.call(o, 'c'); p.sort.call(o); var r = p.reverse.call(o) === o; var last = p.pop.call(o); return n + ',' + r + ',' + last + ',' + o.length + ',' + o[0] + o[1] + ',' + (2 in o);", "3,true,a,2,cb,false" },
        { "var o = {length: 3, 0: 1, 2: 3}; var p = Array.prototype; p.unshift.call(o, 0); var s = p.shift.call(o); var removed = p.splice.call(o, 0, 1, 'x', 'y'); return s + ',' + removed + ',' + o.length + ',' + o[0] + o[1] + ',' + (2 in o) + ',' + o[3] + ',' + p.concat.call(o, [9]).length;", "0,1,4,xy,false,3,2" },
        { "var o = {length: 4294967295}; o[4294967294] = 'z'; return Array.prototype.pop.call(o) + ',' + o.length;", "z,4294967294" },
        // control flow leaving finally
        { "function f() { try { return 1; } finally { return 2; } } function g() { try { throw 'x'; } finally { return 'g'; } } return f() + g();", "2g" },
        { "var s = ''; for (var i = 0; i < 3; i++) { try { s += i; if (i == 1) continue; s += 'a'; } finally { s += 'f'; if (i == 2) break; } } return s;", "0af1f2af" },
        { "var s = ''; try { try { throw new Error('e'); } finally { s += 'inner'; } } catch (e) { s += ':' + e.message; } return s;", "inner:e" },
        { "function h(n) { var s = ''; out: for (;;) { try { try { if (n) return 'r'; break out; } finally { s += 'i'; } } finally { s += 'o'; if (n > 1) return s; } } return s + '!'; } return h(0) + ',' + h(1) + ',' + h(2);", "io!,r,io" },
        { "var log = ''; function k() { try { log += 't'; throw 1; } catch (e) { log += 'c'; return 'k'; } finally { log += 'f'; for (var j = 0; j < 2; j++) { if (j) break; log += j; } } } return k() + log;", "ktcf0" },
        { "function m() { for (var i = 0; i < 2; i++) { try { var f = function() { return 'inner'; }; } finally { if (i == 1) return f() + i; } } } return m();", "inner1" },
        // evaluation order: the base of a compound assignment or call must be an object before the value or arguments run
        { "var log = ''; function k() { log += 'k'; return 'p'; } function v() { log += 'v'; return 1; } var base = null; var r = ''; try { base[k()] += v(); } catch (e) { r += e instanceof TypeError; } try { base.p += v(); } catch (e) { r += e instanceof TypeError; } try { base.m(v()); } catch (e) { r += e instanceof TypeError; } return r + log;", "truetruetruek" },
        { "var o = {a: [1]}; var i = 0; o.a[i++] += 5; o['a'][i - 1] *= 2; o.b = o.a; return o.b[0] + ',' + i;", "12,1" },
        // regular expressions read the ES3 way
        { "return /a|[]/.test('a') + ',' + /[]/.test('a') + ',' + /^[^]$/.test('\\n') + ',' + String(/\\1(A)/.exec('AA')) + ',' + /(a)\\1/.test('aa') + ',' + /[\\]]x/.test(']x') + ',' + 'a1b2'.replace(/[0-9]/g, '#');", "true,false,true,A,A,true,true,a#b#" },
        { "var r = ''; try { new RegExp('('); } catch (e) { r = e.name; } return r;", "SyntaxError" },
        { "var m = /((a)|b)+/.exec('ab'); var n = /(?:(x)|(y))+/.exec('xy'); var o = /(z)+/.exec('zz'); return [m.length, m[0], m[1], typeof m[2], n[1], n[2], o[1]].join() + ';' + 'ab'.replace(/((a)|b)+/, '[$2]') + ';' + 'ab'.replace(/((a)|b)+/, function(all, one, two) { return typeof two; }) + ';' + 'xaby'.split(/((a)|b)/).length;", "3,ab,b,undefined,,y,z;[];undefined;7" },
        // conditional compilation
        { "var r = 'off'; /*@if (@_jscript_version >= 8) r = 'hidden'; @end @*/ return r;", "off" },
        { "var r = 'plain'; //@ note\n /*@ note @*/ /*@*/ //@\n return r;", "plain" },
        { "var r = 'off'; /*@cc_on @if (@_jscript) r = 'on'; @else r = 'else'; @end @*/ return r;", "on" },
        { "@set @level = 3\n var r; @if (@level > 2) r = 'high'; @elif (@level > 1) r = 'mid'; @else r = 'low'; @end\n return r;", "high" },
    };

    [Theory]
    [MemberData(nameof(Cases))]
    public void ProducesTheExpectedResult(string body, string expected)
    {
        Assert.Equal(expected, _host.RunBody(body));
    }
}
