using Ambrel.JScript.Emit;
using Microsoft.CodeAnalysis;
using Microsoft.CodeAnalysis.CSharp;

namespace Ambrel.JScript.Tests;

/// <summary>
/// Roslyn's errors on lowered code, worded from the code at their place: the ids the checker usually reports first
/// are met here in C# as the lowering writes it, escaped script names and made-up names included.
/// </summary>
public sealed class RoslynMessageTests
{
    public static TheoryData<string, string, string[]> Errors => new()
    {
        // conversions
        { "class C { void M() { int x = 1.5; } }", "CS0266", ["Type mismatch: cannot convert 'Number' to 'int'"] },
        { "class C { void M() { int x = null; } }", "CS0037", ["Type mismatch: null cannot be converted to 'int'"] },
        { "class C { void M() { byte b = (byte)(299 + 1); } }", "CS0221", ["Type mismatch: the constant 300 does not fit in 'byte'"] },
        { "class C { void M() { int x = M; } }", "CS0428", ["Type mismatch: the method 'M' is not a value of type 'int'"] },
        { "class C { void M() { var x = \"a\" - 1; } }", "CS0019", ["Type mismatch: operator '-' does not apply to 'String' and 'int'"] },
        { "class C { void M() { var s = \"a\"; s -= 1; } }", "CS0019", ["Type mismatch: operator '-=' does not apply to 'String' and 'int'"] },
        { "class C { void M() { var b = !1; } }", "CS0023", ["Type mismatch: operator '!' does not apply to 'int'"] },
        // arguments: numbered from the call, the parameter from the method Roslyn tried
        { "class C { void M(params int[] a) { M(1, \"x\"); } }", "CS1503", ["Type mismatch: argument 2 of type 'String' cannot be converted to 'int'"] },
        { "class C { void M(int a, System.Text.StringBuilder b) { M(b: 1, a: 2); } }", "CS1503", ["Type mismatch: argument 1 of type 'int' cannot be converted to 'System.Text.StringBuilder'"] },
        { "class C { void M(int a) { M(null); } }", "CS1503", ["Type mismatch: argument 1 of type 'null' cannot be converted to 'int'"] },
        { "class C { void M() { M(1, 2); } }", "CS1501", ["Wrong number of arguments: 'M' does not take 2 argument(s)"] },
        { "class C { void M(int a, int b) { M(1); } }", "CS7036", ["Wrong number of arguments: nothing is given for parameter 'b' of 'C.M(int, int)'"] },
        // names
        { "class C { object M() => __Sa_Db; }", "CS0103", ["Variable 'a$b' has not been declared"] },
        { "class C { void M() { \"a\".Nope(); } }", "CS1061", ["'Nope' is not a member of 'String'"] },
        { "class C { void M() { System.Math.Nope(); } }", "CS0117", ["'Nope' is not a member of 'System.Math'"] },
        { "class C { Nope x; }", "CS0246", ["Type 'Nope' not found"] },
        { "class C { int x; static void M() { x = 1; } }", "CS0120", ["Instance member 'C.x' cannot be used in a static context"] },
        { "class C { static int x; void M() { new C().x = 1; } }", "CS0176", ["Static member 'C.x' must be accessed through the type"] },
        { "class C { int P => 1; void M() { P = 2; } }", "CS0200", ["'C.P' is read-only"] },
        { "class C { readonly int f; void M() { f = 1; } }", "CS0191", ["'C.f' is read-only"] },
        { "class C { int P => 1; void M() { P(); } }", "CS1955", ["'C.P' is not a function"] },
        { "abstract class A {} class C { object M() => new A(); }", "CS0144", ["Cannot create an instance of 'A'"] },
        { "class C { int a; int a; }", "CS0102", ["'a' is already defined"] },
        { "class C { void M() { int a = 1; int a = 2; } }", "CS0128", ["'a' is already defined"] },
        { "class C { int M() { } }", "CS0161", ["Not all paths of 'C.M()' return a value"] },
        // each missing member is its own error at the class
        { "interface I { void a(); int P { get; } } class C : I {}", "CS0535",
            ["Class 'C' must provide an implementation of 'I.a()'", "Class 'C' must provide an implementation of 'I.P'"] },
        { "abstract class A { public abstract void a(); public abstract int P { get; set; } } class C : A {}", "CS0534",
            ["Class 'C' must provide an implementation of 'A.a()'", "Class 'C' must provide an implementation of 'A.P'", "Class 'C' must provide an implementation of 'A.P'"] },
        // errors without their own wording, and names the lowering made up
        { "class C { int M() { int a; return a; } }", "CS0165", ["Invalid use of 'a'"] },
        { "class C { object M() => __tmp1; }", "CS0103", ["This code cannot be compiled"] },
    };

    [Theory]
    [MemberData(nameof(Errors))]
    public void WordsEachErrorFromTheCodeAtItsPlace(string code, string id, string[] messages)
    {
        var compilation = Compile(code);
        var reworded = new RoslynMessages(compilation);
        var errors = compilation.GetDiagnostics().Where(d => d.Id == id).ToList();
        Assert.Equal(messages.Order(StringComparer.Ordinal), errors.Select(d => reworded.Reword(d).Text).Order(StringComparer.Ordinal));
    }

    [Fact]
    public void NamesAReferenceThatCannotBeReadWithWhy()
    {
        string path = Path.Combine(Directory.CreateTempSubdirectory("ambrel-messages-").FullName, "broken.dll");
        File.WriteAllText(path, "not an assembly");
        try
        {
            var compilation = Compile("class C {}").AddReferences(MetadataReference.CreateFromFile(path));
            var error = Assert.Single(compilation.GetDiagnostics(), d => d.Id == "CS0009");
            string text = new RoslynMessages(compilation).Reword(error).Text;
            Assert.StartsWith("Assembly '" + path + "' could not be read: ", text);
            Assert.True(text.Length > ("Assembly '" + path + "' could not be read: ").Length, text);
        }
        finally
        {
            Directory.Delete(Path.GetDirectoryName(path)!, recursive: true);
        }
    }

    private static CSharpCompilation Compile(string code) =>
        CSharpCompilation.Create("messages", [CSharpSyntaxTree.ParseText(code)], JScriptReferences.Framework,
            new CSharpCompilationOptions(OutputKind.DynamicallyLinkedLibrary));
}
