// Every host call given something it cannot use throws a CDotNetException that names what is wrong,
// and the component writes nothing to the host's standard output or error meanwhile.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "TestEnvironment.h"

namespace AmbrelTests {
namespace {

// Stands for an argument left out, and serves as the empty reference in one of the cases.
const CUnicodeString none;

// Sends file descriptors 1 and 2 to a file while alive.
class CConsoleCapture {
public:
    // Keeps duplicates of the two original descriptors in saved, stream 1 in saved[0] and stream 2
    // in saved[1], so that Stop can put them back. Working on descriptors also catches output that
    // does not go through this program's stdio.
    explicit CConsoleCapture(const std::string& path)
        : path(path)
    {
        // Text already buffered belongs to the real console. Unflushed, it would be written to the
        // file later and look like output of the call under test.
        fflush(stdout);
        fflush(stderr);
        // Truncates, because the cases use one file name in turn and each must see its own output
        // alone.
        const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        for (int stream : { 1, 2 }) {
            saved[stream - 1] = dup(stream);
            // Both streams refer to one open file and share its position, so what they write
            // follows on and does not overwrite.
            dup2(file, stream);
        }
        // Descriptors 1 and 2 keep the file open; only the extra one is closed.
        close(file);
    }

    // Restores the streams even if an exception leaves the scope before Stop was called.
    ~CConsoleCapture() { Stop(); }

    // Puts the streams back and returns what was captured. Further calls, such as the
    // destructor's, find -1 in saved, leave the streams alone and only read the file again.
    std::string Stop()
    {
        if (saved[0] >= 0) {
            // Output still in the buffers was written during the capture and must reach the file
            // before the descriptors change back.
            fflush(stdout);
            fflush(stderr);
            for (int stream : { 1, 2 }) {
                dup2(saved[stream - 1], stream);
                close(saved[stream - 1]);
                saved[stream - 1] = -1;
            }
        }
        std::ifstream file(path);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

private:
    std::string path;
    int saved[2] = { -1, -1 };
};

// Compiler parameters of someone else's making.
class CForeignCompilerParams : public ICompilerParams {
public:
    // A valid language, so that a refusal has to rest on what the object is and not on what it
    // answers.
    TDotNetLanguage Language() const override { return DNL_CSharp; }
    CUnicodeString AssemblyName() const override { return CUnicodeString(); }
    void SetAssemblyName(const CUnicodeString&) override { }
    void GetReferencedAssemblies(CArray<CUnicodeString>&) const override { }
    void AddReferencedAssembly(const CUnicodeString&, const CUnicodeString&) override { }
    void GetScriptParams(CArray<CScriptParam>&) const override { }
    void SetScriptParams(const CArray<CScriptParam>&) override { }
    void AddScriptParam(const CScriptParam&) override { }
    void AddImplicitIncludeNamespace(const CUnicodeString&) override { }
    void SetImplicitIncludeNamespaces(const CArray<CUnicodeString>&) override { }
    void GetImplicitIncludeNamespaces(CArray<CUnicodeString>&) const override { }
};

struct CHostCallFixture : testing::Test {
    CHostCallFixture()
    {
        // Nothing ever writes to this FIFO, and opening one for reading normally blocks until a
        // writer comes. Code that opened it before checking its kind would hang the test.
        mkfifo(fifo.c_str(), 0600);
        // Lies where the symbols of a Probe.dll would be looked for;
        // AFifoAmongTheSymbolsIsPassedOver uses it.
        mkfifo(scratch.File("Probe.pdb").c_str(), 0600);
    }

    // Has to stay above fifo, whose initialiser uses it: members are initialised in the order they
    // are declared.
    CScratchDirectory scratch;
    const std::string fifo = scratch.File("fifo.dll");
    CPtr<IDomain> domain = Service().CreateDomain(U("host call errors"));
    CArray<CCompilerError> errors;
};

using HostCalls = CHostCallFixture;

TEST_F(HostCalls, BadArgumentsThrowAnExceptionThatNamesThemAndNothingReachesTheConsole)
{
    CForeignCompilerParams foreign;
    // Loaded before any capture starts, as the case of the static object needs a working assembly
    // and only a bad value.
    const CPtr<IAssembly> statics = domain->LoadAssemblyNoLock(Fixture("StaticObjects", "StaticObjects.dll"), none, none);
    // The expected messages are std::string because some contain the scratch directory's path,
    // known only at run time.
    const struct {
        const char* name;
        std::function<void()> call;
        std::string message;
    } cases[] = {
        { "procedure without params", [&] { domain->CompileProcedure(U("return;"), nullptr, errors); },
            "CompileProcedure: params is null." },
        { "whole source without params", [&] { domain->CompileAssembly(U("class A {}"), nullptr, errors); },
            "CompileAssembly: params is null." },
        { "params of another maker", [&] { domain->CompileProcedure(U("return;"), &foreign, errors); },
            "CompileProcedure: params is not compiler parameters that CreateCompilerParams made." },
        { "unknown language", [&] { Service().CreateCompilerParams(static_cast<TDotNetLanguage>(7)); },
            "CreateCompilerParams: language 7 is not a language (0 C#, 1 VB.NET, 2 JScript)." },
        { "empty reference",
            [&] { Service().CreateCompilerParams(DNL_CSharp)->AddReferencedAssembly(none, U("Shown")); },
            "AddReferencedAssembly: assembly is empty." },
        { "no diagnostics at all",
            [&] { dynamic_cast<ICompileOptions*>(Service().CreateCompilerParams(DNL_CSharp).Ptr())->SetMaxDiagnostics(0); },
            "SetMaxDiagnostics: newValue 0 is below 1." },
        { "missing file in place", [&] { domain->LoadAssembly(U("/nonexistent/Missing.dll")); },
            "LoadAssembly: path '/nonexistent/Missing.dll' names no readable regular file." },
        { "platform name with a directory", [&] { domain->LoadAssemblyFromGAC(U("lib/System.Xml.dll")); },
            "LoadAssemblyFromGAC: assemblyName 'lib/System.Xml.dll' has a directory part." },
        { "static object without its value", [&] { statics->InitializeStaticObject(U("Settings"), nullptr); },
            "InitializeStaticObject: value is null." },
        { "FIFO in place", [&] { domain->LoadAssembly(U(fifo)); },
            "LoadAssembly: path '" + fifo + "' names no readable regular file." },
        { "FIFO into memory", [&] { domain->LoadAssemblyNoLock(U(fifo), none, none); },
            "'" + fifo + "' is a FIFO, not a regular file." },
        { "directory into memory", [&] { domain->LoadAssemblyNoLock(U(scratch.Path()), none, none); },
            "'" + scratch.Path() + "' is a directory, not a regular file." },
        { "character device in place", [&] { domain->LoadAssembly(U("/dev/zero")); },
            "LoadAssembly: path '/dev/zero' names no readable regular file." },
        { "character device into memory", [&] { domain->LoadAssemblyNoLock(U("/dev/zero"), none, none); },
            "'/dev/zero' is a character device, not a regular file." },
        { "FIFO's identity", [&] { Service().GetAssemblyInfo(U(fifo)); },
            "'" + fifo + "' is a FIFO, not a regular file." },
    };
    for (const auto& item : cases) {
        CConsoleCapture console(scratch.File("console.txt"));
        // Stays as it is when the call returns normally, so a missing exception appears as a
        // difference in the message.
        std::string message = "no exception";
        try {
            item.call();
        } catch (CDotNetException* exception) {
            message = Utf8(exception->PlainMessage());
            // The exception is thrown as a pointer, so whoever catches it deletes it, after the
            // message has been copied.
            exception->Delete();
        } catch (Kovra::CException* exception) {
            message = "not a CDotNetException: " + TakeMessage(exception);
        }
        // The streams are restored before the expectations, so that a failure printed by the test
        // framework reaches the console and not the file.
        const std::string written = console.Stop();
        EXPECT_EQ(message, item.message) << item.name;
        EXPECT_EQ(written, "") << item.name;
    }
}

TEST_F(HostCalls, AnInstalledHandlerHearsOfTheErrorAndTheCallStillThrows)
{
    CInternalErrorRecorder recorder;
    EXPECT_EQ(FailureOf([&] { domain->CompileProcedure(U("return;"), nullptr, errors); }),
        "CompileProcedure: params is null.");
    // The handler hears of the error exactly once, and its presence does not replace the exception
    // that FailureOf has just caught.
    EXPECT_EQ(recorder.Count(), 1);
}

TEST_F(HostCalls, AFifoAmongTheSymbolsIsPassedOver)
{
    // The name Probe.dll and the scratch directory lead to the FIFO Probe.pdb. The load must
    // neither wait on it nor fail, and still return an assembly.
    EXPECT_TRUE(domain->LoadAssemblyNoLock(Fixture("ScriptMain", "ScriptMain.dll"), U("Probe.dll"), U(scratch.Path())));
}

TEST_F(HostCalls, AFifoAsAReferenceIsACompileErrorAtOnce)
{
    const CPtr<ICompilerParams> params = Service().CreateCompilerParams(DNL_CSharp);
    // Adding the FIFO is accepted; its kind is reported only when compiling, as a diagnostic with
    // an empty path and not as an exception.
    params->AddReferencedAssembly(U(fifo), none);
    EXPECT_TRUE(domain->CompileProcedure(U("return;"), params.Ptr(), errors).IsEmpty());
    EXPECT_NE(Describe(errors).find("is a FIFO, not a regular file"), std::string::npos) << Describe(errors);
}

} // namespace
} // namespace AmbrelTests
