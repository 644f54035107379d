// The guard's checks in every kind of member of whole sources: valid code compiles and runs with
// them in, in each language.
#include <gtest/gtest.h>

#include <string>

#include "TestAutomationObject.h"
#include "TestEnvironment.h"

namespace AmbrelTests {
namespace {

const CUnicodeString none;

struct CMemberCase {
    const char* name;
    TDotNetLanguage language;
    // A class Main whose Execute(host) logs "ok" once the members have run.
    const char* source;
};

const CMemberCase memberCases[] = {
    { "C# methods, lambdas, anonymous methods, local functions", DNL_CSharp,
        "using System;\r\n"
        "public class Main {\r\n"
        "  static int Twice(int n) => n * 2;\r\n"
        "  static void Nothing() => Console.Write(\"\");\r\n"
        "  public static void Execute(object host) {\r\n"
        "    int Local(int n) { return n + 1; }\r\n"
        "    int Arrow(int n) => n + 1;\r\n"
        "    void Quiet() => Console.Write(\"\");\r\n"
        "    Func<int, int> simple = n => n + 1;\r\n"
        "    Func<int, int> block = (n) => { return n + 1; };\r\n"
        "    Action action = () => Nothing();\r\n"
        "    Func<int, int> anonymous = delegate (int n) { return n + 1; };\r\n"
        "    Func<int, int> typed = int (int n) => n;\r\n"
        "    Quiet(); action();\r\n"
        "    int sum = Twice(1) + Local(1) + Arrow(1) + simple(1) + block(1) + anonymous(1) + typed(1);\r\n"
        "    ((dynamic)host).Log(sum == 13 ? \"ok\" : sum.ToString());\r\n"
        "  }\r\n"
        "}\r\n" },
    { "C# accessors, indexers, operators, events", DNL_CSharp,
        "using System;\r\n"
        "public struct Point {\r\n"
        "  public int X;\r\n"
        "  public Point(int x) { X = x; }\r\n"
        "  public static Point operator +(Point a, Point b) => new Point(a.X + b.X);\r\n"
        "  public static bool operator true(Point p) { return p.X != 0; }\r\n"
        "  public static bool operator false(Point p) { return p.X == 0; }\r\n"
        "  public static implicit operator int(Point p) => p.X;\r\n"
        "  public static explicit operator Point(int x) { return new Point(x); }\r\n"
        "}\r\n"
        "public class Main {\r\n"
        "  static int stored;\r\n"
        "  static Action handlers;\r\n"
        "  public static int Arrow => stored;\r\n"
        "  public static int Property { get => stored; set { stored = value; } }\r\n"
        "  public static int Init { get; } = 1;\r\n"
        "  public int this[int i] { get { return i; } set => stored = value; }\r\n"
        "  public static event Action Changed { add { handlers += value; } remove => handlers -= value; }\r\n"
        "  public static void Execute(object host) {\r\n"
        "    Property = 2;\r\n"
        "    new Main()[0] = 3;\r\n"
        "    Changed += () => stored++;\r\n"
        "    handlers();\r\n"
        "    Point p = new Point(1) + (Point)2;\r\n"
        "    int sum = Arrow + Init + new Main()[1] + p + (p ? 1 : 0);\r\n"
        "    ((dynamic)host).Log(sum == 10 ? \"ok\" : sum.ToString());\r\n"
        "  }\r\n"
        "}\r\n" },
    { "C# constructors, finalizers, iterators, async methods", DNL_CSharp,
        "using System;\r\n"
        "using System.Collections.Generic;\r\n"
        "using System.Threading.Tasks;\r\n"
        "public class Fault : Exception {\r\n"
        "  public Fault(string message) : base(message) { }\r\n"
        "  public Fault() : this(\"default\") { }\r\n"
        "  ~Fault() { }\r\n"
        "}\r\n"
        "public record Pair(int A, int B) { public Pair(int a) : this(a, a) { } }\r\n"
        "public class Main {\r\n"
        "  static readonly int seed;\r\n"
        "  static Main() { seed = 1; }\r\n"
        "  static IEnumerable<int> Numbers() { yield return 1; yield return 2; }\r\n"
        "  static IEnumerable<int> None() { yield break; }\r\n"
        "  static async Task<int> LaterAsync() { await Task.Yield(); return 3; }\r\n"
        "  static async Task NothingAsync() => await Task.Yield();\r\n"
        "  static async void FireAndForget() { await Task.CompletedTask; }\r\n"
        "  public static void Execute(object host) {\r\n"
        "    int sum = seed + new Pair(2).B;\r\n"
        "    foreach (int n in Numbers()) sum += n;\r\n"
        "    foreach (int n in None()) sum += n;\r\n"
        "    sum += LaterAsync().Result;\r\n"
        "    NothingAsync().Wait();\r\n"
        "    FireAndForget();\r\n"
        "    try { throw new Fault(); } catch (Fault f) when (f.Message == \"default\") { sum += 1; }\r\n"
        "    ((dynamic)host).Log(sum == 10 ? \"ok\" : sum.ToString());\r\n"
        "  }\r\n"
        "}\r\n" },
    { "VB constructors calling another constructor first", DNL_VisualBasic,
        "Public Class Fault\r\n"
        "  Inherits System.Exception\r\n"
        "  Public Sub New(m As String)\r\n"
        "    MyBase.New(m)\r\n"
        "  End Sub\r\n"
        "  Public Sub New()\r\n"
        "    Me.New(\"default\")\r\n"
        "  End Sub\r\n"
        "  Public Sub New(n As Integer)\r\n"
        "    MyClass.New(n.ToString())\r\n"
        "  End Sub\r\n"
        "  Public Sub New(a As Integer, b As Integer)\r\n"
        "    Call MyBase.New(\"call\") : Dim x = a + b\r\n"
        "  End Sub\r\n"
        "End Class\r\n"
        "Public Class Main\r\n"
        "  Public Shared Sub Execute(host As Object)\r\n"
        "    Dim text = New Fault().Message & New Fault(2).Message & New Fault(\"m\").Message & New Fault(1, 2).Message\r\n"
        "    host.Log(If(text = \"default2mcall\", \"ok\", text))\r\n"
        "  End Sub\r\n"
        "End Class\r\n" },
};

TEST(GuardedMembers, EveryKindOfMemberCompilesAndRunsWithTheChecks)
{
    for (const CMemberCase& member : memberCases) {
        SCOPED_TRACE(member.name);
        CTestAutomationObject host;
        CPtr<IDomain> domain = Service().CreateDomain(U("members"));
        CArray<CCompilerError> errors;
        const CUnicodeString path = domain->CompileAssembly(
            U(member.source), Service().CreateCompilerParams(member.language).Ptr(), errors);
        ASSERT_FALSE(path.IsEmpty()) << Describe(errors);
        const CPtr<IAssembly> script = domain->LoadAssemblyNoLock(path, none, none);
        CArray<CComVariant> arguments;
        arguments.Add(CComVariant(static_cast<IDispatch*>(&host)));
        EXPECT_EQ(FailureOf([&] { script->Execute(arguments); }), "no exception");
        ASSERT_FALSE(host.log.empty());
        EXPECT_EQ(host.log.back(), u"ok");
    }
}

} // namespace
} // namespace AmbrelTests
