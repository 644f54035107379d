// The guard's checks in every kind of member of whole sources: valid code compiles and runs with
// them in, in each language.
#include <gtest/gtest.h>

#include <string>

#include "TestAutomationObject.h"
#include "TestEnvironment.h"

namespace AmbrelTests {
namespace {

// Compiles whole sources in C#, VB.NET and JScript, runs them and checks that their members
// computed what they should. A table pairs a source with its language; the one test walks the
// table, gives a source its own host object and domain, and calls Execute with the host as the
// single argument. The script combines the results of its members and logs "ok" when the outcome
// is right, otherwise the value it got. The verdict thus comes back through the host's log, while
// an exception comes back through FailureOf.
const CUnicodeString none;

// One row of the table. The source has to declare its classes itself, since it is compiled as a
// whole assembly and not as a procedure body. A new row needs a result that changes when one of
// its members is skipped or returns something else, and it should log that result when it is
// wrong, because the last log line is what the failure message shows.
struct CMemberCase {
    const char* name;
    // Must match the source, as it is all that the compiler parameters are created from.
    TDotNetLanguage language;
    // A class Main whose Execute(host) logs "ok" once the members have run.
    const char* source;
};

// The expected numbers are sums. First row: six members give 2 and typed gives 1, so 13. Accessor
// row: stored goes 2, 3, 4 through setter, indexer and event, and 4 + 1 + 1 + 3 + 1 = 10. Handlers
// row: sum is 2 before the long addition, which adds 24 for 26; counter counts as 5 there, because
// assign() runs earlier in the same expression. VB members row: 3 + 1 + 1 + 2 = 7, then 11 more,
// then 1 from Catch and 1 from Finally for 20. JScript row: 3 + 4 + 3 = 10, then 2 from the
// handlers for 12.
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
    { "C# code on a thread with a small stack", DNL_CSharp,
        "public class Main {\r\n"
        "  static int Depth(int n) => n == 0 ? 0 : Depth(n - 1) + 1;\r\n"
        "  public static void Execute(object host) {\r\n"
        "    int depth = 0;\r\n"
        "    var thread = new System.Threading.Thread(() => depth = Depth(200), 256 * 1024);\r\n"
        "    thread.Start();\r\n"
        "    thread.Join();\r\n"
        "    ((dynamic)host).Log(depth == 200 ? \"ok\" : depth.ToString());\r\n"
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
    { "C# handlers: finally blocks that assign, filters, lambdas of every body", DNL_CSharp,
        "using System;\r\n"
        "using System.Linq;\r\n"
        "using System.Threading.Tasks;\r\n"
        "public class Main {\r\n"
        "  static int counter;\r\n"
        "  static Func<int, int> identity = n => n;\r\n"
        "  static int Same(int n) => n;\r\n"
        "  static async Task<int> Later() { int v; try { await Task.Yield(); } finally { v = 2; await Task.Yield(); } return v; }\r\n"
        "  public static void Execute(object host) {\r\n"
        "    int assigned;\r\n"
        "    try { } finally { assigned = 1; }\r\n"
        "    int sum = assigned;\r\n"
        "    try { throw new InvalidOperationException(); } catch (Exception e) when (e is InvalidOperationException) { sum++; }\r\n"
        "    finally { counter++; }\r\n"
        "    Func<byte> constant = () => 1;\r\n"
        "    Action increment = () => counter++;\r\n"
        "    Func<int> assign = () => counter = 5;\r\n"
        "    Func<Task> awaiting = async () => await Task.Yield();\r\n"
        "    Func<object> created = () => new object();\r\n"
        "    Action discarded = () => new object();\r\n"
        "    Func<int, int> thrower = n => n > 0 ? n : throw new ArgumentException();\r\n"
        "    Func<string> nothing = () => null;\r\n"
        "    Func<int, int> recurse = null;\r\n"
        "    recurse = n => n == 0 ? 0 : recurse(n - 1);\r\n"
        "    Func<int, int> call = n => recurse(n);\r\n"
        "    Func<int, int> viaField = n => identity(n);\r\n"
        "    Func<int, int> viaMethod = n => Same(n);\r\n"
        "    increment(); discarded(); awaiting().Wait();\r\n"
        "    sum += constant() + assign() + (created() != null ? 1 : 0) + thrower(1) + (nothing() == null ? 1 : 0) + call(3)\r\n"
        "      + Later().Result + new[] { 1, 2 }.Select(n => n * 2).Sum() + counter\r\n"
        "      + viaField(1) + viaMethod(1);\r\n"
        "    ((dynamic)host).Log(sum == 26 ? \"ok\" : sum.ToString());\r\n"
        "  }\r\n"
        "}\r\n" },
    { "VB methods, lambdas, properties, operators, events, iterators, async", DNL_VisualBasic,
        "Imports System\r\n"
        "Imports System.Collections.Generic\r\n"
        "Imports System.Linq\r\n"
        "Imports System.Threading.Tasks\r\n"
        "Public Structure Point\r\n"
        "  Public X As Integer\r\n"
        "  Public Shared Operator +(a As Point, b As Point) As Point\r\n"
        "    Return New Point With {.X = a.X + b.X}\r\n"
        "  End Operator\r\n"
        "  Public Shared Widening Operator CType(p As Point) As Integer\r\n"
        "    Return p.X\r\n"
        "  End Operator\r\n"
        "End Structure\r\n"
        "Public Class Main\r\n"
        "  Shared stored As Integer\r\n"
        "  Shared handlers As Action\r\n"
        "  Public Shared Property Value As Integer\r\n"
        "    Get\r\n"
        "      Return stored\r\n"
        "    End Get\r\n"
        "    Set(v As Integer)\r\n"
        "      stored = v\r\n"
        "    End Set\r\n"
        "  End Property\r\n"
        "  Public Shared Property Auto As Integer = 1\r\n"
        "  Default Public ReadOnly Property Item(i As Integer) As Integer\r\n"
        "    Get\r\n"
        "      Return i\r\n"
        "    End Get\r\n"
        "  End Property\r\n"
        "  Public Shared Custom Event Changed As Action\r\n"
        "    AddHandler(h As Action)\r\n"
        "      handlers = CType([Delegate].Combine(handlers, h), Action)\r\n"
        "    End AddHandler\r\n"
        "    RemoveHandler(h As Action)\r\n"
        "    End RemoveHandler\r\n"
        "    RaiseEvent()\r\n"
        "      If handlers IsNot Nothing Then handlers()\r\n"
        "    End RaiseEvent\r\n"
        "  End Event\r\n"
        "  Shared Iterator Function Numbers() As IEnumerable(Of Integer)\r\n"
        "    Yield 1\r\n"
        "    Yield 2\r\n"
        "  End Function\r\n"
        "  Shared Async Function LaterAsync() As Task(Of Integer)\r\n"
        "    Await Task.Yield()\r\n"
        "    Return 3\r\n"
        "  End Function\r\n"
        "  Public Shared Sub Execute(host As Object)\r\n"
        "    Value = 2\r\n"
        "    AddHandler Changed, Sub() stored += 1\r\n"
        "    RaiseEvent Changed()\r\n"
        "    Dim twice As Func(Of Integer, Integer) = Function(n) n * 2\r\n"
        "    Dim block As Func(Of Integer, Integer) = Function(n)\r\n"
        "                                                Return n + 1\r\n"
        "                                              End Function\r\n"
        "    Dim quiet As Action = Sub() Console.Write(\"\")\r\n"
        "    quiet()\r\n"
        "    Dim m As New Main()\r\n"
        "    Dim total As Integer = Value + Auto + m(1) + CInt(New Point With {.X = 1} + New Point With {.X = 1})\r\n"
        "    total += twice(1) + block(1) + Numbers().Sum() + LaterAsync().Result + {1, 2}.Where(Function(n) n > 1).Count()\r\n"
        "    Try\r\n"
        "      Throw New InvalidOperationException()\r\n"
        "    Catch ex As InvalidOperationException When ex IsNot Nothing\r\n"
        "      total += 1\r\n"
        "    Finally\r\n"
        "      total += 1\r\n"
        "    End Try\r\n"
        "    host.Log(If(total = 20, \"ok\", total.ToString()))\r\n"
        "  End Sub\r\n"
        "End Class\r\n" },
    { "JScript functions, closures, classes, accessors", DNL_JScript,
        "class Counter {\r\n"
        "  var count : int;\r\n"
        "  function Counter(start : int) { count = start; }\r\n"
        "  function get Count() : int { return count; }\r\n"
        "  function set Count(value : int) { count = value; }\r\n"
        "  function Add(n : int) : int { count += n; return count; }\r\n"
        "  static function Twice(n : int) : int { return n * 2; }\r\n"
        "}\r\n"
        "class Main {\r\n"
        "  static function Execute(host) {\r\n"
        "    function inner(n) { return n + 1; }\r\n"
        "    var closure = function (n) { return inner(n) + 1; };\r\n"
        "    var c = new Counter(1);\r\n"
        "    c.Count = c.Count + 1;\r\n"
        "    var total = c.Add(1) + Counter.Twice(2) + closure(1);\r\n"
        "    try { throw new Error(\"x\"); } catch (e) { total += 1; } finally { total += 1; }\r\n"
        "    host.Log(total == 12 ? \"ok\" : String(total));\r\n"
        "  }\r\n"
        "}\r\n" },
};

// A row passes in three steps: the source compiles, Execute returns without an exception, and the
// last log line is "ok". A compile failure or an empty log ends the test, and the rows after it do
// not run. A wrong result is only recorded, and the loop goes on to the next row.
TEST(GuardedMembers, EveryKindOfMemberCompilesAndRunsWithTheChecks)
{
    for (const CMemberCase& member : memberCases) {
        // Adds the row's name to the failures below until the iteration ends, so the checks need
        // not stream it themselves.
        SCOPED_TRACE(member.name);
        // New for each row, so an "ok" from an earlier row cannot stand in for a script that
        // logged nothing. Declared before the domain, the script and the arguments, it is
        // destroyed after them, and the pointer in the arguments stays valid as long as they
        // exist.
        CTestAutomationObject host;
        // The sources all declare a class Main, and some reuse Point or Fault, so each row gets a
        // domain of its own and no two of them share one.
        CPtr<IDomain> domain = Service().CreateDomain(U("members"));
        CArray<CCompilerError> errors;
        // The parameters carry the language but no script parameters: the host arrives as an
        // argument of Main.Execute instead. The temporary that holds them lives until the end of
        // this statement, so the raw pointer is good for the call.
        const CUnicodeString path = domain->CompileAssembly(
            U(member.source), Service().CreateCompilerParams(member.language).Ptr(), errors);
        // An empty path means that there is no assembly to load, so the test has to end here, with
        // the compiler's errors as its message.
        ASSERT_FALSE(path.IsEmpty()) << Describe(errors);
        const CPtr<IAssembly> script = domain->LoadAssemblyNoLock(path, none, none);
        CArray<CComVariant> arguments;
        // The cast picks the variant's IDispatch constructor. The script then gets an object on
        // which it calls Log by name, through dynamic in C# and late binding in VB.NET and
        // JScript.
        arguments.Add(CComVariant(static_cast<IDispatch*>(&host)));
        // Not fatal, so the log is still looked at after an exception. Failures inside the async
        // members that the scripts wait for with Result or Wait surface here too, since waiting
        // rethrows them on the calling thread.
        EXPECT_EQ(FailureOf([&] { script->Execute(arguments); }), "no exception");
        // Calling back() on an empty container is undefined, so an empty log has to end the test
        // first. It is empty when Execute threw on the way, as the call of Log is the last
        // statement in these sources.
        ASSERT_FALSE(host.log.empty());
        // A wrong outcome shows up as the value itself. The iterator row adds 3 from seed and
        // Pair, 3 from Numbers, 3 from LaterAsync and 1 from the exception filter for 10, so a 9
        // would point at the filter. The small-stack row logs the depth it got instead of 200, and
        // the VB constructor row logs the joined messages, which should read "default2mcall", one
        // piece for each constructor called.
        EXPECT_EQ(host.log.back(), u"ok");
    }
}

} // namespace
} // namespace AmbrelTests
