using System.Dynamic;

namespace Ambrel.JScript.Tests;

/// <summary>An automation-style object: properties and methods resolved at run time.</summary>
public sealed class AutomationDouble : DynamicObject
{
    private readonly Dictionary<string, object?> _properties = new() { ["Name"] = "initial" };

    public List<string> Calls { get; } = [];

    public override bool TryGetMember(GetMemberBinder binder, out object? result) => _properties.TryGetValue(binder.Name, out result);

    public override bool TrySetMember(SetMemberBinder binder, object? value)
    {
        _properties[binder.Name] = value;
        return true;
    }

    public override bool TryInvokeMember(InvokeMemberBinder binder, object?[]? args, out object? result)
    {
        Calls.Add(binder.Name + "(" + string.Join(",", args ?? []) + ")");
        result = binder.Name == "Add" ? Convert.ToDouble(args![0]) + Convert.ToDouble(args[1]) : null;
        return binder.Name is "Add" or "Log";
    }
}

/// <summary>A .NET type with fields, for field access from scripts.</summary>
public sealed class FieldBag
{
    public static string Label = "bag";

    public int Count = 3;
}

public sealed class InteropTests : IDisposable
{
    private readonly ScriptHost _host = new();

    public void Dispose() => _host.Dispose();

    private System.Reflection.Assembly LoadWithTestTypes(string script) =>
        _host.Load(script, ScriptHost.References(typeof(AutomationDouble)));

    [Fact]
    public void DynamicObjectMembersAreGotSetAndCalled()
    {
        var assembly = LoadWithTestTypes("""
            class P {
                static function Run(app : Object) : String {
                    var before = app.Name;
                    app.Name = 'changed';
                    app.Log('hello', 2);
                    return before + ',' + app.Name + ',' + app.Add(2, 3);
                }
            }
            """);
        var automation = new AutomationDouble();
        Assert.Equal("initial,changed,5", ScriptHost.Invoke(assembly, "P", "Run", automation));
        Assert.Equal(["Log(hello,2)", "Add(2,3)"], automation.Calls);
    }

    [Fact]
    public void MissingDynamicMemberIsAScriptError()
    {
        var assembly = LoadWithTestTypes("class P { static function Run(app : Object) : String { try { app.Nope(); } catch (e) { return e.message; } return ''; } }");
        Assert.Equal("Object doesn't support this property or method: 'Nope'", ScriptHost.Invoke(assembly, "P", "Run", new AutomationDouble()));
    }

    public static TheoryData<string, string> ThrownValues => new()
    {
        { "throw 42;", "42" },
        { "throw 'boom';", "\"boom\"" },
        { "throw {code: 7};", "[object Object]" },
    };

    [Theory]
    [MemberData(nameof(ThrownValues))]
    public void ThrownNonErrorValueReachesTheCallerWithItsValueAndLine(string statement, string shown)
    {
        var assembly = _host.Load("class P {\n  static function Run() {\n    " + statement + "\n  }\n}\n");
        var e = Assert.Throws<Runtime.JScriptException>(() => ScriptHost.Invoke(assembly, "P", "Run"));
        Assert.Contains(shown, e.Message);
        Assert.DoesNotContain("line", e.Message);
        Assert.Equal(3, e.Line);
    }

    [Fact]
    public void ThrownErrorShowsItsNameAndMessage()
    {
        var assembly = _host.Load("class P { static function Run() { throw new RangeError('out of range'); } }");
        var e = Assert.Throws<Runtime.JScriptException>(() => ScriptHost.Invoke(assembly, "P", "Run"));
        Assert.StartsWith("RangeError: out of range", e.Message);
    }

    [Fact]
    public void DotNetExceptionsAreCatchableAndRethrownAsThemselves()
    {
        var assembly = _host.Load("""
            import System;
            class P {
                static function Catch() : String { try { Int32.Parse('x'); } catch (e) { return e.name + '|' + (e.message.length > 0); } return ''; }
                static function Rethrow() { try { Int32.Parse('y'); } catch (e) { } throw new ArgumentException('bad arg'); }
            }
            """);
        Assert.Equal("FormatException|true", ScriptHost.Invoke(assembly, "P", "Catch"));
        var e = Assert.ThrowsAny<Exception>(() => ScriptHost.Invoke(assembly, "P", "Rethrow"));
        Assert.IsType<ArgumentException>(e);
    }

    [Fact]
    public void DotNetMembersOverloadsIndexersAndStatics()
    {
        string result = _host.RunBody("""
            var d = new System.Collections.Hashtable();
            d['k'] = 'v';
            var sb = new System.Text.StringBuilder('ab', 10);
            sb.Append(15).Append('c', 2);
            var arr = new System.Collections.ArrayList();
            arr.Add(3); arr.Add('x');
            var when = new System.DateTime(2020, 5, 2).AddDays(1);
            var later = System.DateTime.Compare(new Date(2030, 0, 1), when) > 0;
            return d['k'] + ',' + sb + ',' + arr.Count + ',' + arr[1] + ',' + System.String.Join('-', 'a', 'b') + ',' + System.Math.Abs(-2.5) + ',' + System.DateTime.MinValue.Year + ',' + when.Day + ',' + later;
            """);
        Assert.Equal("v,ab15cc,2,x,a-b,2.5,1,3,true", result);
    }

    [Fact]
    public void OtherDynamicProvidersGoThroughCallSites()
    {
        string result = _host.RunBody("var e = new System.Dynamic.ExpandoObject(); e.size = 3; e.label = 'box'; return e.label + e.size;");
        Assert.Equal("box3", result);
    }

    [Fact]
    public void RunawayRecursionIsACatchableScriptError()
    {
        string result = _host.RunBody("function down(n : int) : int { return down(n + 1) + 1; } try { down(0); } catch (e) { return e.name + ': ' + e.message; } return 'no error';");
        Assert.Equal("RangeError: Out of stack space", result);
    }

    [Fact]
    public void FieldsStaticFieldsAndConstantsLateAndEarlyBound()
    {
        var assembly = LoadWithTestTypes("""
            import Ambrel.JScript.Tests;
            class P {
                static function Run() : String {
                    var loose = new FieldBag();
                    loose.Count += 2;
                    var typed : FieldBag = new FieldBag();
                    typed.Count *= 10;
                    FieldBag.Label += '!';
                    return loose.Count + ',' + typed.Count + ',' + FieldBag.Label + ',' + System.Int32.MaxValue + ',' + System.IO.FileAccess.ReadWrite;
                }
            }
            """);
        Assert.Equal("5,30,bag!,2147483647,ReadWrite", ScriptHost.Invoke(assembly, "P", "Run"));
    }
}
