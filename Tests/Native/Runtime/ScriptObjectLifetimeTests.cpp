// A script object the host keeps: called later, from other threads, after the host's objects were released and
// after the domain is gone; and the calls a host may get wrong.
#include <gtest/gtest.h>

#include <thread>

#include "ScriptHosting.h"
#include "TestValueCatcher.h"

namespace AmbrelTests {
namespace {

// Each script hands the host a sink: Fired(what) appends what to Log.
const CScriptSource Sinks[] = {
    { DNL_CSharp, R"(
public class Sink
{
    public string Log = "";
    public void Fired(string what) { lock (this) Log += what + ";"; }
    public int Add(int a, int b) => a + b;
}
public class Main
{
    public static void Execute(object host) { ((dynamic)host).Keep(new Sink()); }
}
)", true },
    { DNL_VisualBasic, R"(
Public Class Sink
    Public Log As String = ""
    Public Sub Fired(what As String)
        SyncLock Me
            Log &= what & ";"
        End SyncLock
    End Sub
    Public Function Add(a As Integer, b As Integer) As Integer
        Return a + b
    End Function
End Class
Public Class Main
    Public Shared Sub Execute(host As Object)
        host.Keep(New Sink())
    End Sub
End Class
)", true },
    { DNL_JScript, "host.Keep({ Log: \"\", Fired: function (what) { this.Log += what + \";\"; }, Add: function (a, b) { return a + b; } });" },
};

// Reads the sink's Log through the same late-bound call a host would make. A failure comes back as
// text instead of ending the test, so the comparison in the caller prints the code; a successful
// call with a result that is no string gives "failed 0".
std::string logOf(IDispatch* sink)
{
    const CHostCall call = CallMember(sink, u"Log", DISPATCH_PROPERTYGET);
    if (call.hr != S_OK || call.result.vt != VT_BSTR)
        return "failed " + std::to_string(call.hr);
    return Utf8(CUnicodeString(call.result.bstrVal));
}

TEST(ScriptObjectLifetime, ASinkAnswersAfterExecuteFromAnyThreadUntilItsDomainGoes)
{
    // Contexts left by earlier tests of the process may still be alive, so the checks below
    // compare with this count and not with zero.
    const int alreadyAlive = LiveUnloadedContexts();
    for (const CScriptSource& source : Sinks) {
        SCOPED_TRACE(source.language);
        // A new recorder for each language, made before the domain, so that the count of one
        // warning below covers this domain's end alone.
        CWarningRecorder warnings;
        CValueCatcher host;
        CPtr<IDomain> domain = Service().CreateDomain(U("sinks"));
        ASSERT_EQ(RunScript(*domain, source, &host), "no exception");
        ASSERT_EQ(host.kept.size(), 1u);
        // A borrowed pointer: the only reference the host has is the one in host.kept[0], and it
        // keeps the sink callable down to the last Release below.
        IDispatch* sink = host.kept[0].pdispVal;

        EXPECT_EQ(CallMember(sink, u"Fired", DISPATCH_METHOD, { CComVariant(u"after") }).hr, S_OK);
        // The thread is joined before the next call, so the calls come from different threads but
        // never overlap, and the order in Log is fixed.
        std::thread other([&] {
            for (int i = 0; i < 3; i++)
                EXPECT_EQ(CallMember(sink, u"Fired", DISPATCH_METHOD, { CComVariant(u"thread") }).hr, S_OK);
        });
        other.join();
        // The array holds its own reference to the host object. DeleteAll drops it again,
        // otherwise the count of References at the end could not reach zero.
        CArray<CComPtr<IUnknown>> released;
        released.Add(CComPtr<IUnknown>(static_cast<IUnknown*>(&host)));
        // Releases the host's object, not the script's: the sink must go on answering, as the next
        // call shows.
        domain->ReleaseCOMObjects(released);
        released.DeleteAll();
        EXPECT_EQ(CallMember(sink, u"Fired", DISPATCH_METHOD, { CComVariant(u"released") }).hr, S_OK);
        EXPECT_EQ(logOf(sink), "after;thread;thread;thread;released;");

        // The domain goes while the host still holds the sink: it says so, and the sink is disconnected.
        domain = nullptr;
        const std::vector<std::string> said = warnings.All();
        ASSERT_EQ(said.size(), 1u);
        EXPECT_NE(said[0].find("still held 1 of its script objects"), std::string::npos) << said[0];
        // The pointer is still valid because the host's reference outlives the domain. Only the
        // object behind it is gone, so calls report the disconnection instead of crashing.
        EXPECT_EQ(CallMember(sink, u"Fired", DISPATCH_METHOD, { CComVariant(u"gone") }).hr, RPC_E_DISCONNECTED);
        DISPID id = 0;
        // GetIDsOfNames takes pointers to writable characters, so the name needs a buffer of its
        // own and not a literal.
        std::u16string name = u"Fired";
        LPOLESTR names[] = { name.data() };
        EXPECT_EQ(sink->GetIDsOfNames(IID_NULL, names, 1, 0, &id), RPC_E_DISCONNECTED);
        // Checked while the host still holds the sink: the reference that remains must not keep
        // the unloaded context alive.
        EXPECT_EQ(LiveUnloadedContexts(), alreadyAlive) << "a disconnected sink keeps its domain's code";
        // The host's one reference plus this one make 2. The two releases then give 1 and 0, which
        // shows that the disconnected sink still counts correctly.
        EXPECT_EQ(sink->AddRef(), 2u);
        EXPECT_EQ(sink->Release(), 1u);
        EXPECT_EQ(sink->Release(), 0u);
        // The last Release above used up the reference this variant owned. Without VT_EMPTY its
        // destructor would release the sink once more.
        host.kept[0].vt = VT_EMPTY;
        EXPECT_EQ(host.References(), 0u);
    }
    EXPECT_EQ(LiveUnloadedContexts(), alreadyAlive);
}

// Code the script starts runs outside any call of the host: its objects still belong to the script's domain.
TEST(ScriptObjectLifetime, AnObjectFromAThreadTheScriptStartedGoesWithItsDomain)
{
    CWarningRecorder warnings;
    CValueCatcher host;
    CPtr<IDomain> domain = Service().CreateDomain(U("started"));
    // Wait holds Execute until the task has called Keep, so both objects have arrived when
    // RunScript returns.
    const CScriptSource source { DNL_CSharp,
        "dynamic h = host;\nSystem.Threading.Tasks.Task.Run(() => h.Keep(new System.Text.StringBuilder(\"x\"), new System.Func<int, int>(n => n + 1))).Wait();" };
    ASSERT_EQ(RunScript(*domain, source, &host), "no exception");
    ASSERT_EQ(host.kept.size(), 2u);
    // An empty name calls the object itself, here the lambda: 1 gives 2.
    EXPECT_EQ(CallMember(host.kept[1].pdispVal, u"", DISPATCH_METHOD, { CComVariant(1) }).result.lVal, 2);
    domain = nullptr;
    ASSERT_EQ(warnings.All().size(), 1u);
    // Two objects were kept but one is counted: the warning lists the delegate and not the
    // StringBuilder.
    EXPECT_NE(warnings.All()[0].find("still held 1 of its script objects (1 Func`2)"), std::string::npos) << warnings.All()[0];
    EXPECT_EQ(CallMember(host.kept[1].pdispVal, u"", DISPATCH_METHOD, { CComVariant(1) }).hr, RPC_E_DISCONNECTED);
    // Releases what the host kept after the domain is gone, which the objects must bear.
    host.kept.clear();
}

// Each refusal must come back as an HRESULT of its own, with the sink's reference count unchanged
// at the end. JScript differs in two cases only, the argument count and the argument type.
TEST(ScriptObjectLifetime, CallsTheObjectRefusesGetDispatchCodes)
{
    for (const CScriptSource& source : Sinks) {
        SCOPED_TRACE(source.language);
        CValueCatcher host;
        const CPtr<IDomain> domain = Service().CreateDomain(U("refusals"));
        ASSERT_EQ(RunScript(*domain, source, &host), "no exception");
        IDispatch* sink = host.kept[0].pdispVal;
        const bool isJScript = source.language == DNL_JScript;

        // JScript takes any count and converts as its functions do.
        EXPECT_EQ(CallMember(sink, u"Add", DISPATCH_METHOD, { CComVariant(1), CComVariant(2), CComVariant(3) }).hr,
            isJScript ? S_OK : DISP_E_BADPARAMCOUNT);
        // "two" is no Integer for C# and VB, while JScript's + joins the two values.
        const CHostCall mismatch = CallMember(sink, u"Add", DISPATCH_METHOD, { CComVariant(1), CComVariant(u"two") });
        EXPECT_EQ(mismatch.hr, isJScript ? S_OK : DISP_E_TYPEMISMATCH);
        // COM passes arguments last first, so the second of two stands at index 0.
        if (!isJScript)
            EXPECT_EQ(mismatch.argumentError, 0u); // rgvarg position of the second argument
        // A sink has no default member to call, unlike a delegate, which answers to the empty
        // name.
        EXPECT_EQ(CallMember(sink, u"", DISPATCH_METHOD).hr, DISP_E_MEMBERNOTFOUND);

        DISPID addId = 0;
        std::u16string name = u"Add";
        LPOLESTR names[] = { name.data() };
        ASSERT_EQ(sink->GetIDsOfNames(IID_NULL, names, 1, 0, &addId), S_OK);
        // In COM's reversed order this is Add(1, 2), so the call below is refused for its names
        // and not for its values.
        CComVariant arguments[2] { CComVariant(2), CComVariant(1) };
        DISPID named[] = { 1, 2 };
        DISPPARAMS withNames { arguments, named, 2, 2 };
        CComVariant result;
        EXPECT_EQ(sink->Invoke(addId, IID_NULL, 0, DISPATCH_METHOD, &withNames, &result, nullptr, nullptr), DISP_E_NONAMEDARGS);
        // A property put must mark its value with the named argument DISPID_PROPERTYPUT. Here one
        // value is passed with no name at all.
        DISPPARAMS putWithoutName { arguments, nullptr, 1, 0 };
        EXPECT_EQ(sink->Invoke(addId, IID_NULL, 0, DISPATCH_PROPERTYPUT, &putWithoutName, nullptr, nullptr, nullptr),
            DISP_E_PARAMNOTFOUND);
        EXPECT_EQ(sink->Invoke(addId, IID_NULL, 0, DISPATCH_METHOD, nullptr, &result, nullptr, nullptr), E_INVALIDARG);
        // The id did not come from GetIDsOfNames. The parameters are reused as a plain list of one
        // argument.
        EXPECT_EQ(sink->Invoke(12345, IID_NULL, 0, DISPATCH_METHOD, &putWithoutName, &result, nullptr, nullptr),
            DISP_E_MEMBERNOTFOUND);
        // QueryInterface must also set the result to null when it refuses, which the uninitialised
        // look of a stale pointer would hide from a caller.
        void* other = nullptr;
        const IID unknownIid { 0x12345678, 0, 0, { 0 } };
        EXPECT_EQ(sink->QueryInterface(unknownIid, &other), E_NOINTERFACE);
        EXPECT_EQ(other, nullptr);
        IUnknown* identity = nullptr;
        ASSERT_EQ(sink->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
        EXPECT_EQ(identity, static_cast<IUnknown*>(sink));
        // QueryInterface added one reference, so 1 is left, the host's own. A call above that had
        // leaked a reference would show here.
        EXPECT_EQ(identity->Release(), 1u);
        // The domain is declared after the host and so is destroyed first. Clearing here lets go
        // of the script's objects before that.
        host.kept.clear();
    }
}

} // namespace
} // namespace AmbrelTests
