// The hosting guide's code, run against the component loaded into this process.
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "HostingExamples.h"

namespace HostingExamples {
namespace {

// Holds the one loaded component that the tests share. It is returned by reference so that the
// environment below can fill and release it. The pointer is null before SetUp and after TearDown,
// so it may be dereferenced only while tests run, not in the initializer of a global.
CPtr<IDotNetSupport>& service()
{
    static CPtr<IDotNetSupport> instance;
    return instance;
}

// The component throws its exceptions by pointer, and whoever catches one has to delete it. This
// helper does both jobs of a handler, reading and deleting, so call it once for an exception and
// do not touch the pointer afterwards.
std::string takeMessage(Kovra::CException* exception)
{
    // Copied before Delete, since the exception is gone after it.
    const std::string text = exception->MessageText().ToUtf8();
    exception->Delete();
    return text;
}

// GoogleTest runs SetUp before the first test and TearDown after the last, so the component is
// loaded once for the whole program and not once per test.
class CComponentEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        try {
            service() = LoadDotNetSupport();
        } catch (Kovra::CException* exception) {
            // A fatal failure in a global environment keeps GoogleTest from running the tests, so
            // they can use service() without checking it for null.
            FAIL() << "The component did not load: " << takeMessage(exception);
        }
    }

    // Released here, while main still runs, and not in the destructor of the static pointer at
    // process exit. The tests keep their domains in local variables, which are gone by now.
    void TearDown() override { service().Release(); }
};

// The variable exists for its initializer, which registers the environment before main starts.
// GoogleTest owns the object from then on and deletes it, so it must not be deleted here.
const auto* const environment = testing::AddGlobalTestEnvironment(new CComponentEnvironment);

CUnicodeString U(const std::string& text)
{
    return CUnicodeString::FromUtf8(text);
}

// Only joins the path and does not look whether the file exists; the test for failures relies on
// that when it asks for Missing.dll.
CUnicodeString fixture(const std::string& folder, const std::string& file)
{
    return U(std::string(AMBREL_FIXTURE_DIR) + "/" + folder + "/" + file);
}

// The assembly that declares IHost. The compile helpers get it as a reference, and its folder
// serves as the resolver's when a compiled procedure runs.
const CUnicodeString HostApi = U(AMBREL_HOST_API);

// An object that answers no member: enough for scripts that only hold it.
class CSilentObject final : public CDispatchObject {
protected:
    const CDispatchTable& DispatchTable() const override
    {
        // Static because the function returns a reference, which has to stay valid after the call.
        static const CDispatchTable none {};
        return none;
    }
    // Owned by the test: an extra Release shows in the count instead of deleting it.
    void FinalRelease() noexcept override { }
};

TEST(HostingExamples, TheLibraryPathNamesLibambrel)
{
    EXPECT_NE(ComponentPath().ToUtf8().find("libambrel.so"), std::string::npos) << ComponentPath().ToUtf8();
}

TEST(HostingExamples, ProcedureDiagnosticsAndAssembly)
{
    const CPtr<IDomain> domain = service()->CreateDomain(u"guide");
    CArray<CCompilerDiagnostic> errors;
    EXPECT_TRUE(CompileProcedure(*service(), *domain, u"host.WriteLine(name);\r\nhost.Shout(name);", HostApi, errors).IsEmpty());
    EXPECT_EQ(DescribeDiagnostics("greet.cs", errors),
        "greet.cs(2,6): error CS1061: 'IHost' does not contain a definition for 'Shout' and no accessible extension method 'Shout' "
        "accepting a first argument of type 'IHost' could be found (are you missing a using directive or an assembly "
        "reference?)\n");

    // The script names StringBuilder without its namespace, so a procedure has to see System.Text
    // without a using line of its own. The array still holds the error of the first call, so
    // finding it empty below also shows that a compilation clears what was there.
    const CUnicodeString path =
        CompileProcedure(*service(), *domain, u"host.WriteLine(new StringBuilder(name).ToString());", HostApi, errors);
    EXPECT_TRUE(errors.IsEmpty()) << DescribeDiagnostics("greet.cs", errors);
    EXPECT_TRUE(LoadFromMemory(*domain, path)->IsExecutable());
}

TEST(HostingExamples, WholeSourceIsNamedByTheHost)
{
    const CPtr<IDomain> domain = service()->CreateDomain(u"guide");
    CArray<CCompilerDiagnostic> errors;
    const CUnicodeString path = CompileWholeSource(*service(), *domain,
        u"Public Class Main\r\n    Public Shared Sub Execute()\r\n    End Sub\r\nEnd Class\r\n", errors);
    EXPECT_TRUE(errors.IsEmpty()) << DescribeDiagnostics("report.vb", errors);
    // Neither the source nor the call mentions Report, so the name comes from the helper. The
    // folder is left out of the comparison because it is not part of what is promised here.
    EXPECT_EQ(std::filesystem::path(path.ToUtf8()).filename(), "Report.dll");
}

TEST(HostingExamples, TheThreeWaysToLoad)
{
    const CPtr<IDomain> domain = service()->CreateDomain(u"guide");
    const CUnicodeString path = fixture("ScriptMain", "ScriptMain.dll");
    // The reported path tells the ways apart: an assembly loaded in place keeps its file, one
    // loaded from memory has no path at all.
    EXPECT_EQ(LoadInPlace(*domain, path)->FilePath(), path);
    EXPECT_TRUE(LoadFromMemory(*domain, path)->FilePath().IsEmpty());
    EXPECT_EQ(LoadFromPlatform(*domain, u"System.Xml")->Info()->InternalName(), CUnicodeString(u"System.Xml"));
    // A name that is not found gives a null pointer and not an exception; an exception here would
    // escape the test.
    EXPECT_FALSE(LoadFromPlatform(*domain, u"No.Such.Assembly"));
}

TEST(HostingExamples, FailuresAreCaughtByPointer)
{
    // The helper returns text in both cases, the identity or the error, so no exception has to be
    // caught here.
    EXPECT_EQ(IdentityOrError(*service(), fixture("ScriptMain", "ScriptMain.dll")),
        "ScriptMain, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null");
    // rfind with position 0 can match only at the start, so this is a test for a prefix; what
    // follows it is left open.
    EXPECT_EQ(IdentityOrError(*service(), fixture("ScriptMain", "Missing.dll")).rfind("not an assembly: ", 0), 0u);
}

TEST(HostingExamples, TheResolverSuppliesDependencies)
{
    const CDirectoryResolver resolver(std::string(AMBREL_FIXTURE_DIR) + "/BaseLib");
    const CPtr<IDomain> domain = service()->CreateDomain(u"guide");
    EXPECT_TRUE(LoadWithDependencies(*domain, fixture("Dependent", "Dependent.dll"), resolver));
    // The counterpart: a folder that lacks the dependency has to make the load fail, or the first
    // expectation would prove little.
    const CDirectoryResolver elsewhere(std::string(AMBREL_FIXTURE_DIR) + "/ScriptMain");
    // A new domain, because the first one may already hold the dependency and could satisfy the
    // load without asking the resolver.
    const CPtr<IDomain> other = service()->CreateDomain(u"guide");
    EXPECT_FALSE(LoadWithDependencies(*other, fixture("Dependent", "Dependent.dll"), elsewhere));
}

TEST(HostingExamples, RunAndStaticObjects)
{
    // Declared before the domain, which is given its address below: locals are destroyed in
    // reverse order, so the resolver outlives the domain. It points at the folder of the host API
    // because the compiled procedure refers to IHost.
    const CDirectoryResolver resolver(std::filesystem::path(AMBREL_HOST_API).parent_path().string());
    const CPtr<IDomain> domain = service()->CreateDomain(u"guide");
    domain->SetAssemblyResolveCallback(&resolver);
    CArray<CCompilerDiagnostic> errors;
    // The script checks its own argument: if the host did not arrive, it throws and the handler
    // below records a failure.
    const CUnicodeString path = CompileProcedure(*service(), *domain, u"if (host == null) throw new System.Exception();", HostApi, errors);
    ASSERT_FALSE(path.IsEmpty()) << DescribeDiagnostics("run.cs", errors);
    const CPtr<IAssembly> assembly = LoadFromMemory(*domain, path);
    // Declared last and therefore destroyed first, before the assembly and the domain. Nothing in
    // them may still refer to it when the test ends, which is what the count at the end checks.
    CSilentObject host;
    try {
        RunProcedure(*assembly, u"guide", &host);
        // A class that is not in the assembly is reported by the return value, not by an
        // exception.
        EXPECT_FALSE(InitializeStaticObject(*assembly, u"NoSuchClass", &host));
    } catch (Kovra::CException* exception) {
        ADD_FAILURE() << takeMessage(exception);
    }
    EXPECT_EQ(host.ReferenceCount(), 1u) << "the domain still holds references";
}

TEST(HostingExamples, TheHostFiresEventsIntoScriptsOfEachLanguage)
{
    // The texts are expected by event first and by subscription second. JScript subscribes twice,
    // with a plain function and with an object that has an OnEvent method, so its two events give
    // four records.
    const struct {
        TDotNetLanguage language;
        const char* subscribe;
        std::vector<std::u16string> received;
    } cases[] = {
        { DNL_CSharp, "source.Subscribe(new System.Action<string>(text => source.Record(\"C# \" + text)));", { u"C# now", u"C# later" } },
        { DNL_VisualBasic, "source.Subscribe(New System.Action(Of String)(Sub(text) source.Record(\"VB \" & text)))", { u"VB now", u"VB later" } },
        { DNL_JScript,
            "source.Subscribe(function (text) { source.Record(\"JScript \" + text); });\n"
            "source.Subscribe({ OnEvent: function (text) { source.Record(\"object \" + text); } });",
            { u"JScript now", u"object now", u"JScript later", u"object later" } },
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.language);
        CEventSource source;
        CPtr<IDomain> domain = service()->CreateDomain(u"events");
        const CPtr<ICompilerParams> params = service()->CreateCompilerParams(item.language);
        params->AddScriptParam(CScriptParam { u"source", VT_DISPATCH }); // no type name: a late-bound object
        CArray<CCompilerDiagnostic> errors;
        // The variant with codes is on another interface of the same object. A cast to a reference
        // throws std::bad_cast if the domain lacks that interface, where a cast to a pointer would
        // give null.
        const CUnicodeString path = dynamic_cast<IDiagnosticCodes&>(*domain).CompileProcedureWithCodes(U(item.subscribe), params.Ptr(), errors);
        ASSERT_FALSE(path.IsEmpty()) << DescribeDiagnostics("events", errors);
        try {
            // Local to the try block, so the reference that the argument holds is gone before the
            // source's count is checked.
            CArray<CComVariant> arguments;
            arguments.Add(CComVariant(static_cast<IDispatch*>(&source)));
            // The script subscribes and ends, and the assembly pointer is a temporary that goes
            // with this statement. The events below therefore reach sinks that nothing but the
            // domain and the source keeps working.
            LoadFromMemory(*domain, path)->Execute(arguments);
        } catch (Kovra::CException* exception) {
            FAIL() << takeMessage(exception);
        }
        // Fire returns a text for each sink that failed; an empty list means that the sinks took
        // the event.
        EXPECT_TRUE(source.Fire(u"now").empty());
        // Fires from a thread that the runtime has not seen before. It is joined at once, so the
        // records are complete and unshared when they are compared.
        std::thread([&] { EXPECT_TRUE(source.Fire(u"later").empty()); }).join();
        EXPECT_EQ(source.received, item.received);

        // Once the domain let go of the source, a sink's call to it fails inside the script; once the
        // domain is gone, the sinks are disconnected.
        {
            // The inner block ends the life of this array, which itself holds a reference to the
            // source.
            CArray<CComPtr<IUnknown>> released;
            released.Add(CComPtr<IUnknown>(static_cast<IUnknown*>(&source)));
            domain->ReleaseCOMObjects(released);
        }
        for (const std::u16string& failure : source.Fire(u"released"))
            EXPECT_NE(failure.find(u"released"), std::u16string::npos) << CUnicodeString(failure.c_str()).ToUtf8();
        // Drops the test's pointer to the domain while the sinks are still registered with the
        // source.
        domain = nullptr;
        // One text for each sink is expected, so two for JScript and one for the other languages.
        EXPECT_EQ(source.Fire(u"gone"), std::vector<std::u16string>(source.sinks.size(), u"disconnected"));
        // After this nobody but this scope refers to the source, and the count of 1 below shows
        // it.
        source.sinks.clear();
        EXPECT_EQ(source.ReferenceCount(), 1u);
    }
}

TEST(HostingExamples, AHostObjectOnTheSdksBase)
{
    const CComPtr<IDispatch> object = CNotes::Create();
    // A plain reference that adds nothing to the count. The cast is valid because Create made the
    // object, and object keeps it alive to the end of the test.
    CNotes& notes = static_cast<CNotes&>(*object.p);
    {
        // The inner block holds the domain and the arguments, so both are gone before the count at
        // the end is read.
        const CPtr<IDomain> domain = service()->CreateDomain(u"guide");
        CArray<CCompilerDiagnostic> errors;
        const CUnicodeString path = CompileWholeSource(*service(), *domain,
            u"Public Class Main\n"
            u"    Public Shared Sub Execute(notes As Object)\n"
            u"        notes.Title = \"Shopping\"\n"
            u"        notes.Add(\"milk\")\n"
            u"        notes.Add(\"eggs\", 2)\n"
            u"        Dim seen As String = \"\"\n"
            u"        For Each line As String In notes\n"
            u"            seen &= line & \";\"\n"
            u"        Next\n"
            u"        Try\n"
            u"            Dim missing = notes.Line(7)\n"
            u"        Catch e As System.Exception\n"
            u"            seen &= e.Message\n"
            u"        End Try\n"
            u"        notes.Add(seen & \"|\" & notes(0))\n"
            u"    End Sub\n"
            u"End Class\n",
            errors);
        ASSERT_FALSE(path.IsEmpty()) << DescribeDiagnostics("notes.vb", errors);
        CArray<CComVariant> arguments;
        arguments.Add(CComVariant(object.p));
        try {
            // The script takes the object as Object, so its members are found by name at run time:
            // a property, a method with and without its second argument, enumeration, an error
            // raised by the host, and the default member in notes(0).
            LoadFromMemory(*domain, path)->Execute(arguments);
        } catch (Kovra::CException* exception) {
            ADD_FAILURE() << takeMessage(exception);
        }
    }
    EXPECT_EQ(notes.title, u"Shopping");
    // One line from the first Add, two from the second with its count of 2, and one from the last
    // call. Fatal, because the checks below index into the lines.
    ASSERT_EQ(notes.lines.size(), 4u);
    EXPECT_EQ(notes.lines[2], u"eggs");
    EXPECT_EQ(notes.lines[3].rfind(u"milk;eggs;eggs;", 0), 0u);
    // The host's error text has to reach the script as the exception's message. It is only
    // searched for, so text around it does no harm.
    EXPECT_NE(notes.lines[3].find(u"There is no line 7."), std::u16string::npos);
    // 5 is the length of "|milk", the separator and the line that notes(0) returned.
    EXPECT_EQ(notes.lines[3].substr(notes.lines[3].size() - 5), u"|milk");
    EXPECT_EQ(notes.ReferenceCount(), 1u) << "the unloaded domain let go of the object";
}

TEST(HostingExamples, ExecuteWithinInterruptsWhatRunsTooLong)
{
    const CPtr<IDomain> domain = service()->CreateDomain(u"guide");
    // Returns a value, which rules out ASSERT_FALSE: that macro can stand only in functions that
    // return void. A failed compilation is therefore recorded and the lambda goes on.
    const auto compile = [&](const char16_t* body) {
        CArray<CCompilerDiagnostic> errors;
        const CUnicodeString path = CompileWholeSource(*service(), *domain, body, errors);
        EXPECT_FALSE(path.IsEmpty()) << DescribeDiagnostics("limit.vb", errors);
        return LoadFromMemory(*domain, path);
    };
    const CArray<CComVariant> none;
    try {
        // False means that the limit ended the script. The assembly is a temporary of this
        // expression, so it stays alive until ExecuteWithin has returned.
        EXPECT_FALSE(ExecuteWithin(*compile(u"Public Class Main\nPublic Shared Sub Execute()\nDo\nLoop\nEnd Sub\nEnd Class"), none,
            std::chrono::milliseconds(100)));
        // Runs in the same domain after the interruption, so it also shows that the domain can
        // still be used. The limit is far above what an empty method needs, so that a slow machine
        // does not make it fail.
        EXPECT_TRUE(ExecuteWithin(*compile(u"Public Class Main\nPublic Shared Sub Execute()\nEnd Sub\nEnd Class"), none,
            std::chrono::milliseconds(10000)));
    } catch (Kovra::CException* exception) {
        ADD_FAILURE() << takeMessage(exception);
    }
}

} // namespace
} // namespace HostingExamples
