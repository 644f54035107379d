/*
 * Runs compiled procedures and ready-made fixture assemblies in a domain and checks what passes
 * between them and a native host object: argument values, late-bound calls, failures and reference
 * counts. The Execute fixture holds the host and the domain; its helpers compile or load an
 * assembly, and args packs the arguments in parameter order. Results are read back from the host's
 * name, value and log, or from the text of the exception that reached native code. Tests that
 * count references or unload domains depend on the exact order in which their objects are
 * released.
 */
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "TestAutomationObject.h"
#include "TestEnvironment.h"

namespace AmbrelTests {
namespace {

const CUnicodeString none;

CComVariant text(const char* value)
{
    // The converted string is a temporary that ends with this statement, so the VARIANT has to
    // carry a BSTR of its own.
    return CComVariant(U(value).Ptr());
}

// Values are copied in, so an object argument gains a reference that lasts as long as the array.
// The reference-count test relies on this.
CArray<CComVariant> args(std::initializer_list<CComVariant> values)
{
    CArray<CComVariant> result;
    for (const CComVariant& value : values)
        result.Add(value);
    return result;
}

struct Execute : testing::Test {
    // Declared first so that it outlives the domain, which releases its wrapper when it unloads.
    CTestAutomationObject host;
    CPtr<IDomain> domain = Service().CreateDomain(U("execute"));

    CPtr<IAssembly> load(const char* folder, const char* file)
    {
        // The file is a ready-made assembly, so no compiler takes part and the test depends on the
        // fixture's own Main.
        return domain->LoadAssemblyNoLock(Fixture(folder, file), none, none);
    }

    // Compiles a procedure with the given parameters and loads it.
    CPtr<IAssembly> procedure(TDotNetLanguage language, const char* body, std::initializer_list<CScriptParam> params,
        bool withContracts = false)
    {
        CPtr<ICompilerParams> compilerParams = Service().CreateCompilerParams(language);
        for (const CScriptParam& param : params)
            compilerParams->AddScriptParam(param);
        // The contracts are needed twice: as a reference so that the body compiles, and loaded
        // into the same domain so that the interface type can be found when the script runs.
        if (withContracts) {
            compilerParams->AddReferencedAssembly(Fixture("HostContracts", "HostContracts.dll"), U("HostContracts.dll"));
            load("HostContracts", "HostContracts.dll");
        }
        CArray<CCompilerError> errors;
        const CUnicodeString path = domain->CompileProcedure(U(body), compilerParams.Ptr(), errors);
        std::string diagnostics;
        for (const CCompilerError& error : errors)
            diagnostics += Utf8(error.message) + "\n";
        // ASSERT cannot be used in a function that returns a value. The diagnostics are collected
        // first so that the failed expectation shows why the body did not compile.
        EXPECT_FALSE(path.IsEmpty()) << diagnostics;
        return domain->LoadAssemblyNoLock(path, none, none);
    }

    void releaseHost()
    {
        CArray<CComPtr<IUnknown>> objects;
        // The list holds its own reference for the length of the call and drops it on return, so a
        // count taken afterwards shows just what the domain let go.
        objects.Add(CComPtr<IUnknown>(&host));
        domain->ReleaseCOMObjects(objects);
    }
};

// The value is made by a function, so it is built when its row runs. The expected text goes to the
// probe as a second argument, and the probe reports a difference by throwing.
struct CVariantCase {
    const char* name;
    std::function<CComVariant()> make;
    const char* expected;
};

TEST_F(Execute, VariantsArriveAsTheirStandardDotNetValues)
{
    // The by-reference cases carry nothing but the address of these variables, so they have to
    // exist for as long as the probe may read them. Being static also zeroes the rest of the
    // VARIANT.
    static int32_t referencedInteger = 41;
    static BSTR referencedText = SysAllocString(u"by ref");
    static VARIANT referencedVariant;
    referencedVariant.vt = VT_R8;
    referencedVariant.dblVal = 2.5;
    // Clearing a VT_BYREF value does not free what it points at, so copies of it can come and go
    // while the targets stay intact.
    const auto byReference = [](VARTYPE type, void* target) {
        CComVariant value;
        value.vt = static_cast<VARTYPE>(type | VT_BYREF);
        value.byref = target;
        return value;
    };
    // The type is set before the fill, and the decimal case depends on how it fills: a DECIMAL
    // overlays the whole VARIANT including vt, so its fields are set one by one. Assigning a
    // complete DECIMAL would overwrite the type.
    const auto typed = [](VARTYPE type, const std::function<void(VARIANT&)>& fill) {
        CComVariant value;
        value.vt = type;
        fill(value);
        return value;
    };
    // Writes through an int32_t pointer, so it suits element types of four bytes. The access must
    // be paired with the unaccess, because an array that is still locked cannot be destroyed.
    const auto integers = [](VARTYPE type) {
        SAFEARRAY* array = SafeArrayCreateVector(type, 0, 3);
        int32_t* data = nullptr;
        SafeArrayAccessData(array, reinterpret_cast<void**>(&data));
        data[0] = 1, data[1] = 2, data[2] = 3;
        SafeArrayUnaccessData(array);
        CComVariant value;
        value.vt = static_cast<VARTYPE>(VT_ARRAY | type);
        value.parray = array;
        return value;
    };
    const auto texts = [] {
        SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, 2);
        LONG index = 0;
        BSTR a = SysAllocString(u"a");
        BSTR b = SysAllocString(u"b");
        // For strings the BSTR itself is passed and not its address. The array stores a copy,
        // which is why both originals are freed below.
        SafeArrayPutElement(array, &index, a);
        index = 1;
        SafeArrayPutElement(array, &index, b);
        SysFreeString(a);
        SysFreeString(b);
        CComVariant value;
        value.vt = VT_ARRAY | VT_BSTR;
        value.parray = array;
        return value;
    };
    // Some values are scaled on the way: a currency of 123456 counts ten-thousandths and reads
    // 12.3456, and a decimal of 12345 with scale 2 and the sign set reads -123.45. The date
    // 36526.5 is noon on 1 January 2000. The error code 0x80004005 arrives as a signed number,
    // -2147467259.
    const CVariantCase cases[] = {
        { "empty", [] { return CComVariant(); }, "null" },
        { "null", [&] { return typed(VT_NULL, [](VARIANT&) {}); }, "System.DBNull:" },
        { "i1", [&] { return typed(VT_I1, [](VARIANT& v) { v.cVal = -5; }); }, "System.SByte:-5" },
        { "ui1", [&] { return typed(VT_UI1, [](VARIANT& v) { v.bVal = 200; }); }, "System.Byte:200" },
        { "i2", [&] { return typed(VT_I2, [](VARIANT& v) { v.iVal = -300; }); }, "System.Int16:-300" },
        { "ui2", [&] { return typed(VT_UI2, [](VARIANT& v) { v.uiVal = 60000; }); }, "System.UInt16:60000" },
        { "i4", [] { return CComVariant(int32_t(-7)); }, "System.Int32:-7" },
        { "ui4", [&] { return typed(VT_UI4, [](VARIANT& v) { v.ulVal = 4000000000u; }); }, "System.UInt32:4000000000" },
        { "i8", [&] { return typed(VT_I8, [](VARIANT& v) { v.llVal = -9000000000LL; }); }, "System.Int64:-9000000000" },
        { "ui8", [&] { return typed(VT_UI8, [](VARIANT& v) { v.ullVal = 18000000000ULL; }); }, "System.UInt64:18000000000" },
        { "int", [&] { return typed(VT_INT, [](VARIANT& v) { v.intVal = 22; }); }, "System.Int32:22" },
        { "uint", [&] { return typed(VT_UINT, [](VARIANT& v) { v.uintVal = 23; }); }, "System.UInt32:23" },
        { "r4", [&] { return typed(VT_R4, [](VARIANT& v) { v.fltVal = 1.5f; }); }, "System.Single:1.5" },
        { "r8", [] { return CComVariant(0.25); }, "System.Double:0.25" },
        { "cy", [&] { return typed(VT_CY, [](VARIANT& v) { v.cyVal.int64 = 123456; }); }, "System.Decimal:12.3456" },
        { "date", [&] { return typed(VT_DATE, [](VARIANT& v) { v.date = 36526.5; }); }, "System.DateTime:01/01/2000 12:00:00" },
        { "bstr", [] { return text("text ✓"); }, "System.String:text ✓" },
        { "bool", [] { return CComVariant(true); }, "System.Boolean:True" },
        { "error", [&] { return typed(VT_ERROR, [](VARIANT& v) { v.scode = 0x80004005; }); }, "System.Int32:-2147467259" },
        { "decimal", [&] { return typed(VT_DECIMAL, [](VARIANT& v) { v.decVal.scale = 2; v.decVal.sign = DECIMAL_NEG; v.decVal.Hi32 = 0; v.decVal.Lo64 = 12345; }); },
            "System.Decimal:-123.45" },
        { "i4 by reference", [&] { return byReference(VT_I4, &referencedInteger); }, "System.Int32:41" },
        { "bstr by reference", [&] { return byReference(VT_BSTR, &referencedText); }, "System.String:by ref" },
        { "variant by reference", [&] { return byReference(VT_VARIANT, &referencedVariant); }, "System.Double:2.5" },
        { "i4 array", [&] { return integers(VT_I4); }, "System.Int32[][System.Int32:1,System.Int32:2,System.Int32:3]" },
        { "bstr array", texts, "System.String[][System.String:a,System.String:b]" },
    };
    const CPtr<IAssembly> probe = load("VariantProbe", "VariantProbe.dll");
    for (const auto& item : cases) {
        // Built before the lambda, so a problem in making the value is not taken for a failure of
        // the call.
        const CArray<CComVariant> arguments = args({ item.make(), text(item.expected) });
        EXPECT_EQ(FailureOf([&] { probe->Execute(arguments); }), "no exception") << item.name;
    }
}

TEST_F(Execute, UnsupportedVariantTypeFailsClearlyAndFreesNothing)
{
    // Made in place: a VT_RECORD cannot be copied.
    CArray<CComVariant> arguments = args({ CComVariant(), text("") });
    arguments[0].vt = VT_RECORD;
    const std::string failure = FailureOf([&] { load("VariantProbe", "VariantProbe.dll")->Execute(arguments); });
    // 0x0024 is VT_RECORD, 36 in decimal: the message must give the type that was refused.
    EXPECT_NE(failure.find("0x0024"), std::string::npos) << failure;
    EXPECT_EQ(arguments[0].vt, VT_RECORD);
    // Set back to empty before the array is destroyed; clearing a VT_RECORD would otherwise look
    // for a record behind pointers that were not set.
    arguments[0].vt = VT_EMPTY;
}

TEST_F(Execute, ScriptFailuresCarryTheScriptsOwnException)
{
    const CPtr<IAssembly> script = procedure(DNL_CSharp, "throw new System.ArgumentException(\"bad \" + text);", { ScriptParam("text", VT_BSTR) });
    const std::string failure = FailureOf([&] { script->Execute(args({ text("input") })); });
    // rfind with position 0 can match only at the start, so this tests for a prefix: the script's
    // own exception comes first, with no wrapper in front of it.
    EXPECT_EQ(failure.rfind("System.ArgumentException: bad input", 0), 0u) << failure;
    EXPECT_EQ(failure.find("TargetInvocationException"), std::string::npos) << failure;

    const CPtr<IAssembly> nested = procedure(DNL_CSharp,
        "throw new System.Exception(\"outer\", new System.InvalidOperationException(\"middle\", new System.ArgumentException(\"innermost\")));",
        {});
    const std::string chain = FailureOf([&] { nested->Execute(args({})); });
    // The chain is listed from the outermost exception inwards, and the stack text comes after it.
    EXPECT_EQ(chain.rfind("System.Exception: outer\n ---> System.InvalidOperationException: middle\n ---> System.ArgumentException: innermost\n", 0), 0u)
        << chain;

    // The script takes one argument. None at all is an error of count, and an integer for its
    // string parameter is an error of type.
    EXPECT_NE(FailureOf([&] { script->Execute(args({})); }).find("TargetParameterCountException"), std::string::npos);
    EXPECT_NE(FailureOf([&] { script->Execute(args({ CComVariant(int32_t(1)) })); }).find("ArgumentException"),
        std::string::npos);
    EXPECT_NE(FailureOf([&] { load("NoMain", "NoMain.dll")->Execute(args({})); }).find("Main.Execute"), std::string::npos);
    // The domain goes on.
    EXPECT_EQ(FailureOf([&] { load("ScriptMain", "ScriptMain.dll")->Execute(args({})); }), "no exception");
}

TEST_F(Execute, LateBindingFromCSharpAndVisualBasic)
{
    // The type is System.Object, so the C# body needs a dynamic variable for late binding, while
    // VB binds late on an Object by itself.
    const CScriptParam hostParam = ScriptParam("host", VT_DISPATCH, "System", "Object");
    const struct {
        TDotNetLanguage language;
        const char* body;
    } scripts[] = {
        { DNL_CSharp, "dynamic h = host;\r\nh.Name = h.Name + \"+cs\";\r\nh.Value = h.Add(20, 22);\r\nh.Log(h.Concat(\"a\", \"b\"));" },
        { DNL_VisualBasic, "host.Name = host.Name & \"+vb\"\r\nhost.Value = host.Add(20, 22)\r\nhost.Log(host.Concat(\"a\", \"b\"))" },
    };
    for (const auto& script : scripts) {
        // The host is shared by both passes, so what the first script left is reset before the
        // second is judged.
        host.name = u"initial";
        host.value = 0;
        host.log.clear();
        CComVariant value(static_cast<IDispatch*>(&host));
        const CPtr<IAssembly> assembly = procedure(script.language, script.body, { hostParam });
        EXPECT_EQ(FailureOf([&] { assembly->Execute(args({ value })); }), "no exception");
        // The suffix proves a read as well as a write, because the script appends to the name it
        // got from the host. The value comes from the host's own Add, 20 + 22.
        EXPECT_EQ(host.name, script.language == DNL_CSharp ? u"initial+cs" : u"initial+vb");
        EXPECT_EQ(host.value, 42);
        ASSERT_EQ(host.log.size(), 1u);
        EXPECT_EQ(host.log[0], u"ab");
    }
}

TEST(ExecuteUnloading, DomainsThatUsedLateBindingUnloadCompletely)
{
    // Other tests in the process may have left contexts alive, so the count is compared with this
    // starting point and not with zero.
    const int alreadyAlive = LiveUnloadedContexts();
    CTestAutomationObject host;
    const struct {
        TDotNetLanguage language;
        const char* body;
    } scripts[] = {
        { DNL_CSharp, "dynamic h = host;\r\nh.Value = h.Add(h.Value, 1);" },
        { DNL_VisualBasic, "host.Value = host.Add(host.Value, 1)" },
        { DNL_JScript, "host.Value = host.Add(host.Value, 1);" },
    };
    for (const auto& script : scripts) {
        // The domain belongs to one pass of the loop and is let go at its end. That is why this
        // test does not use the fixture, whose domain would live until after the checks.
        const CPtr<IDomain> domain = Service().CreateDomain(U("late binding"));
        const CPtr<ICompilerParams> params = Service().CreateCompilerParams(script.language);
        params->AddScriptParam(ScriptParam("host", VT_DISPATCH, "System", "Object"));
        CArray<CCompilerError> errors;
        const CUnicodeString path = domain->CompileProcedure(U(script.body), params.Ptr(), errors);
        ASSERT_FALSE(path.IsEmpty()) << Describe(errors);
        CArray<CComVariant> arguments;
        arguments.Add(CComVariant(static_cast<IDispatch*>(&host)));
        EXPECT_EQ(FailureOf([&] { domain->LoadAssemblyNoLock(path, none, none)->Execute(arguments); }), "no exception");
    }
    // Each of the three scripts adds 1 to what it reads, so 3 shows that all of them ran and saw
    // the previous one's result.
    EXPECT_EQ(host.value, 3);
    EXPECT_EQ(LiveUnloadedContexts(), alreadyAlive);
    // One is the reference the object starts with; anything more would be a wrapper that survived
    // its domain.
    EXPECT_EQ(host.References(), 1u);
}

TEST_F(Execute, HostFailuresReachTheScriptWithTheHostsText)
{
    // The script logs the message and throws again, so one run shows both sides: the log must
    // equal the host's text exactly, and the failure that comes out must contain it.
    const CPtr<IAssembly> script = procedure(DNL_CSharp,
        "try { ((dynamic)host).Fail(); }\r\ncatch (System.Exception e) { ((dynamic)host).Log(e.Message); throw; }",
        { ScriptParam("host", VT_DISPATCH, "System", "Object") });
    CComVariant value(static_cast<IDispatch*>(&host));
    const std::string failure = FailureOf([&] { script->Execute(args({ value })); });
    EXPECT_NE(failure.find("Boom from host"), std::string::npos) << failure;
    ASSERT_EQ(host.log.size(), 1u);
    EXPECT_EQ(host.log[0], u"Boom from host");
}

// A host method that fails and a script that lets it: the host's text, at the script's line of the call.
TEST_F(Execute, AHostFailureNamesTheScriptLineOfTheCall)
{
    // The failing call stands on the second line of each body, after a harmless statement. A
    // report that counted lines of the generated source around the body would give another number.
    const struct {
        TDotNetLanguage language;
        const char* body;
    } cases[] = {
        { DNL_CSharp, "int before = 1;\r\n((dynamic)host).Fail();" },
        { DNL_VisualBasic, "Dim before = 1\r\nhost.Fail()" },
        { DNL_JScript, "var before = 1;\r\nhost.Fail();" },
    };
    for (const auto& item : cases) {
        const CPtr<IAssembly> script = procedure(item.language, item.body, { ScriptParam("host", VT_DISPATCH) });
        CComVariant value(static_cast<IDispatch*>(&host));
        // Caught here and not through FailureOf, because the frames are needed and not just the
        // text.
        try {
            script->Execute(args({ value }));
            ADD_FAILURE() << item.body << ": no failure";
        } catch (CDotNetException* failure) {
            EXPECT_NE(Utf8(failure->PlainMessage()).find("Boom from host"), std::string::npos) << Utf8(failure->MessageText());
            // Checked first, since the next line takes the first frame without looking.
            ASSERT_FALSE(failure->ScriptFrames().IsEmpty()) << Utf8(failure->MessageText());
            EXPECT_EQ(failure->ScriptFrames()[0].line, 2) << item.body << "\n" << Utf8(failure->MessageText());
            failure->Delete();
        }
    }
}

// Exceptions that fight being printed reach the host as a bounded text at the script's line.
TEST_F(Execute, ABadExceptionOfAScriptReachesTheHostBounded)
{
    // The two cycles are made by reflection, which points the inner exception's private field back
    // at the outer one. Code that follows inner exceptions to the end would never stop. In both
    // bodies the throw is on the third line.
    const struct {
        const char* name;
        const char* body;
        const char* told;
        // The line of the throw; a body with a class of its own is the body of a whole source's Execute.
        int line;
    } cases[] = {
        { "Message and ToString throw",
            "throw new Unreadable();\r\n}\r\nclass Unreadable : System.Exception {\r\n"
            "  public override string Message => throw new System.InvalidOperationException(\"no message\");\r\n"
            "  public override string ToString() => throw new System.InvalidOperationException(\"no text\");",
            "could not be read", 3 },
        { "a message of a million characters", "throw new System.Exception(new string('m', 1000000));", "more characters", 1 },
        { "a cycle of inner exceptions",
            "var outer = new System.Exception(\"outer\", new System.InvalidOperationException(\"inner\"));\r\n"
            "typeof(System.Exception).GetField(\"_innerException\", System.Reflection.BindingFlags.Instance | "
            "System.Reflection.BindingFlags.NonPublic).SetValue(outer.InnerException, outer);\r\nthrow outer;",
            "the same exception again", 3 },
        { "a cycle of the wrappers a failure is taken out of",
            "var outer = new System.TypeInitializationException(\"A\", new System.TypeInitializationException(\"B\", null));\r\n"
            "typeof(System.Exception).GetField(\"_innerException\", System.Reflection.BindingFlags.Instance | "
            "System.Reflection.BindingFlags.NonPublic).SetValue(outer.InnerException, outer);\r\nthrow outer;",
            "TypeInitializationException", 3 },
    };
    for (const auto& item : cases) {
        const bool wholeSource = std::string(item.body).find("class Unreadable") != std::string::npos;
        CPtr<IAssembly> script;
        if (wholeSource) {
            CPtr<ICompilerParams> params = Service().CreateCompilerParams(DNL_CSharp);
            CArray<CCompilerError> errors;
            const CUnicodeString path = domain->CompileAssembly(
                U(std::string("public static class Main {\r\npublic static void Execute() {\r\n") + item.body + "\r\n}\r\n}"),
                params.Ptr(), errors);
            ASSERT_FALSE(path.IsEmpty()) << Describe(errors);
            script = domain->LoadAssemblyNoLock(path, none, none);
        } else {
            script = procedure(DNL_CSharp, item.body, {});
        }
        try {
            script->Execute(args({}));
            ADD_FAILURE() << item.name << ": no failure";
        } catch (CDotNetException* failure) {
            const std::string text = Utf8(failure->MessageText());
            // The limits lie far below the million characters of the long message, so its text
            // must have been cut. The plain message has a tighter limit than the full text.
            EXPECT_LT(text.size(), 100000u) << item.name;
            EXPECT_LT(failure->PlainMessage().Length(), 20000) << item.name;
            EXPECT_NE(text.find(item.told), std::string::npos) << item.name << "\n" << text.substr(0, 2000);
            ASSERT_FALSE(failure->ScriptFrames().IsEmpty()) << item.name << "\n" << text.substr(0, 2000);
            // The line must survive even when the exception's own text cannot be read, so it may
            // not be taken from ToString.
            EXPECT_EQ(failure->ScriptFrames()[0].line, item.line) << item.name;
            failure->Delete();
        }
    }
}

TEST_F(Execute, TypedInterfaceParameterReachesTheHostByName)
{
    const CPtr<IAssembly> script = procedure(DNL_CSharp, "counter.Value = counter.Add(counter.Value, 5);\r\ncounter.Name = \"typed\";",
        { ScriptParam("counter", VT_DISPATCH, "Host", "ICounter") }, true);
    // Starting from 10, the script's Add of 5 gives 15, which shows that the property was read
    // through the interface and not taken as zero.
    host.value = 10;
    CComVariant value(static_cast<IDispatch*>(&host));
    script->Execute(args({ value }));
    EXPECT_EQ(host.value, 15);
    EXPECT_EQ(host.name, u"typed");
}

TEST_F(Execute, ReferenceCountsComeBackToTheHostsOwn)
{
    {
        // One reference is the host's own and one is this VARIANT's. The copy in the arguments
        // makes three, and the wrapper in the domain makes four.
        CComVariant value(static_cast<IDispatch*>(&host));
        EXPECT_EQ(host.References(), 2u);
        const CPtr<IAssembly> script = procedure(DNL_CSharp, "((dynamic)host).Log(\"x\");", { ScriptParam("host", VT_DISPATCH, "System", "Object") });
        const CArray<CComVariant> arguments = args({ value });
        EXPECT_EQ(host.References(), 3u);
        script->Execute(arguments);
        // The second run must find the wrapper made by the first; a wrapper for each call would
        // push the count to five.
        script->Execute(arguments);
        // One wrapper in the domain holds one reference until it is released.
        EXPECT_EQ(host.References(), 4u);
        releaseHost();
        EXPECT_EQ(host.References(), 3u);
        // An empty list must be accepted and must not spoil the domain. The run after it makes a
        // new wrapper in place of the released one, and so the count returns to four.
        CArray<CComPtr<IUnknown>> empty;
        domain->ReleaseCOMObjects(empty);
        script->Execute(arguments);
        EXPECT_EQ(host.References(), 4u);
    }
    // The inner block has already dropped the VARIANT and the arguments, so one reference besides
    // the host's own is left: the wrapper's, which goes with the domain.
    domain.Release();
    EXPECT_EQ(host.References(), 1u) << "the unloaded domain let go of its wrapper";
}

TEST_F(Execute, ReleasedWrapperUsedAgainFailsClearly)
{
    // The body closes Execute to declare a static field that keeps the wrapper between calls.
    const CPtr<IAssembly> script = procedure(DNL_CSharp,
        "if (kept == null) kept = host; else ((dynamic)kept).Log(\"again\");\r\n}\r\nstatic object kept;\r\nstatic void Unused() {",
        { ScriptParam("host", VT_DISPATCH, "System", "Object") });
    CComVariant value(static_cast<IDispatch*>(&host));
    // The first call stores the wrapper in the static field and does not use it.
    script->Execute(args({ value }));
    releaseHost();
    // The argument is empty so that the host is not wrapped afresh. The script then goes to the
    // else branch and calls through the wrapper that was released.
    const std::string failure = FailureOf([&] { script->Execute(args({ CComVariant() })); });
    EXPECT_NE(failure.find("released"), std::string::npos) << failure;
}

TEST_F(Execute, TheHostMayDropTheAssemblyWhileItsScriptRuns)
{
    CPtr<IAssembly> script = procedure(DNL_CSharp, "((dynamic)host).Log(\"before\");\r\n((dynamic)host).Log(\"after\");",
        { ScriptParam("host", VT_DISPATCH, "System", "Object") });
    // The first Log releases the test's reference to the assembly while its code is still on the
    // stack.
    host.onLog = [&] { script.Release(); };
    CComVariant value(static_cast<IDispatch*>(&host));
    // Taken beforehand because script gives up its pointer during the call. A raw pointer adds no
    // reference, so Execute itself has to keep the assembly alive until the second Log.
    IAssembly* running = script.Ptr();
    running->Execute(args({ value }));
    // The callback refers to a local variable, and the host outlives this function, so it is
    // removed here.
    host.onLog = nullptr;
    EXPECT_EQ(host.log, (std::vector<std::u16string> { u"before", u"after" }));
}

TEST_F(Execute, StaticObjectsAreFoundBySimpleNameInTypeOrder)
{
    const CPtr<IAssembly> statics = load("StaticObjects", "StaticObjects.dll");
    // The fixture's Main logs which Settings class comes first in its own GetTypes order.
    CComVariant value(static_cast<IDispatch*>(&host));
    statics->Execute(args({ value }));
    ASSERT_EQ(host.log.size(), 1u);
    // The order of types is read from the fixture and not written down here, so the test does not
    // depend on how the assembly was built.
    const std::u16string first = host.log[0];
    host.log.clear();
    // Several classes may share the simple name; the one initialized must be the one that comes
    // first in that order.
    EXPECT_TRUE(statics->InitializeStaticObject(U("Settings"), &host));
    ASSERT_EQ(host.log.size(), 1u);
    EXPECT_EQ(host.log[0], first);
    // An unknown class is an ordinary answer, false and nothing logged, whereas a class without an
    // Initialize method is a failure that names the method.
    EXPECT_FALSE(statics->InitializeStaticObject(U("Nobody"), &host));
    EXPECT_EQ(host.log.size(), 1u);
    EXPECT_NE(FailureOf([&] { statics->InitializeStaticObject(U("NoInitializer"), &host); }).find("Initialize"),
        std::string::npos);
    CInternalErrorRecorder recorder;
    // The returned text is ignored. FailureOf just keeps an exception from ending the test, and
    // the recorder does the checking.
    FailureOf([&] { statics->InitializeStaticObject(U("InstanceInitializer"), &host); });
    EXPECT_EQ(recorder.Count(), 1);
    FailureOf([&] { statics->InitializeStaticObject(U("Settings"), nullptr); });
    // At least one more than before: a null host must be recorded as well, but the number of
    // records it leaves is not fixed.
    EXPECT_GE(recorder.Count(), 2);
}

TEST_F(Execute, InHouseExceptionsFromInternalErrorsPassUnchanged)
{
    CThrowingInternalErrors throwing;
    // The null host sets off an internal error, as in the test above, and here its handler throws.
    // The prefix check shows that the handler's exception comes through without being wrapped in
    // another.
    const std::string failure = FailureOf([&] { load("StaticObjects", "StaticObjects.dll")->InitializeStaticObject(U("Settings"), nullptr); });
    EXPECT_EQ(failure.rfind("in-house: Internal error", 0), 0u) << failure;
}

} // namespace
} // namespace AmbrelTests
