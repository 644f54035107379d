namespace Ambrel.JScript.Tests;

/// <summary>Whole programs: global code, global functions, classes working together. Each defines Probe.Run().</summary>
public sealed class ProgramTests : IClassFixture<ConformanceTests.HostFixture>
{
    private readonly ScriptHost _host;

    public ProgramTests(ConformanceTests.HostFixture fixture)
    {
        _host = fixture.Host;
    }

    public static TheoryData<string, string> Programs => new()
    {
        {
            """
            var top = typeof this + ',' + (this === this);
            class Probe { static function Run() : String { return top; } }
            """,
            "object,true"
        },
        {
            """
            class Pt { var x : int; }
            class Probe {
                static function Run() : String {
                    var p : Pt = new Pt(); var q : Pt = new Pt();
                    return p.ToString() + ',' + p.GetType().Name + ',' + p.Equals(p) + ',' + p.Equals(q) + ',' + (p.GetHashCode() == p.GetHashCode());
                }
            }
            """,
            "Pt,Pt,true,false,true"
        },
        {
            """
            var greeting = 'hello';
            var counter : int = 10;
            counter += 5;
            function shout(s) { return s.toUpperCase() + '!'; }
            class Probe { static function Run() : String { return shout(greeting) + counter; } }
            """,
            "HELLO!15"
        },
        {
            """
            function Point(x, y) { this.x = x; this.y = y; }
            Point.prototype.sum = function() { return this.x + this.y; };
            var helper = { scale: 2, apply: function(p) { return p.sum() * this.scale; } };
            class Probe { static function Run() : String { return String(helper.apply(new Point(1, 2))); } }
            """,
            "6"
        },
        {
            """
            class Account {
                private var balance : Number = 100;
                function Deposit(amount : Number) : Number {
                    function fee(a) { return a * 0.1; }
                    var add = function(a) { balance += a - fee(a); };
                    add(amount);
                    return balance;
                }
                function get Balance() : Number { return balance; }
            }
            class Probe { static function Run() : String { var a = new Account(); a.Deposit(50); return String(a.Balance); } }
            """,
            "145"
        },
        {
            """
            class Named extends System.Object {
                var name : String;
                function Named(n : String) { name = n; }
                function ToString() : String { return 'Named(' + name + ')'; }
            }
            class Probe { static function Run() : String { var n = new Named('z'); return '' + n + ',' + n.ToString(); } }
            """,
            "Named(z),Named(z)"
        },
        {
            """
            class Counter {
                static var Start : int = 5;
                static var Next : int = Start * 2;
                static function Run() : String { return Start + ':' + Next; }
            }
            class Probe { static function Run() : String { return Counter.Run(); } }
            """,
            "5:10"
        },
        {
            """
            class Probe {
                static function Run() : String {
                    var s = '';
                    block: { s += 'a'; if (s.length > 0) break block; s += 'b'; }
                    var o = {x: 1, y: 2};
                    var k : String;
                    for (k in o) s += k;
                    switch ('two') { case 'one': s += 1; break; case 'two': s += 2; break; }
                    var fs = [];
                    for (var i : int = 0; i < 3; i++) { fs.push(function() { return i; }); }
                    return s + ',' + fs[0]() + ',' + int('42') + ',' + String(undefined) + ',' + Boolean('');
                }
            }
            """,
            "axy2,3,42,undefined,false"
        },
        {
            """
            class Animal {
                function Speak() : String { return 'generic'; }
                function Describe() : String { return 'I say ' + Speak(); }
            }
            class Dog extends Animal {
                function Speak() : String { return 'woof'; }
                function Base() : String { return super.Speak(); }
            }
            class Probe { static function Run() : String { var d : Animal = new Dog(); return d.Describe() + ',' + (new Dog()).Base() + ',' + (d instanceof Dog) + ',' + (d instanceof Animal); } }
            """,
            "I say woof,generic,true,true"
        },
        {
            """
            class Tally {
                var count : int = 0;
                var loose = 0;
                static var made : int = 0;
                static function Make() : Tally { made++; return new Tally(); }
            }
            class Probe {
                static function Run() : String {
                    var t : Tally = new Tally();
                    t.count++; ++t.count; t.count += 5; t.loose++; t.loose += 'x';
                    var old = Tally.Make().count++;
                    return t.count + ',' + t.loose + ',' + old + ',' + Tally.made;
                }
            }
            """,
            "7,1x,0,1"
        },
        {
            """
            class Registry {
                static var names : String = 'start';
                static Registry { names += '+init'; }
                static function Run() : String { return names; }
            }
            class Probe { static function Run() : String { return Registry.Run(); } }
            """,
            "start+init"
        },
        {
            """
            function fib(n : int) : int { return n < 2 ? n : fib(n - 1) + fib(n - 2); }
            function apply(f, x) { return f(x); }
            class Probe { static function Run() : String { return fib(20) + ',' + apply(fib, 10) + ',' + typeof fib; } }
            """,
            "6765,55,function"
        },
    };

    [Theory]
    [MemberData(nameof(Programs))]
    public void RunsTheProgram(string program, string expected)
    {
        Assert.Equal(expected, ScriptHost.Invoke(_host.Load(program), "Probe", "Run"));
    }
}
