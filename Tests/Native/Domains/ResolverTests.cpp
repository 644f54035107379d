#include <functional>

#include <gtest/gtest.h>

#include "TestEnvironment.h"

namespace AmbrelTests {
namespace {

const CUnicodeString none;

// A host callback whose answer the test chooses.
struct CCallback : IAssemblyResolveCallback {
    std::function<CPtr<IAssembly>(IDomain*, const std::string&)> answer;
    mutable std::vector<std::string> requests;

    CPtr<IAssembly> Resolve(IDomain* domain, const CUnicodeString& name) const override
    {
        requests.push_back(Utf8(name));
        return answer ? answer(domain, Utf8(name)) : CPtr<IAssembly>();
    }
};

struct Resolver : testing::Test {
    CPtr<IDomain> domain = Service().CreateDomain(U("resolving"));
    CCallback callback;

    void SetUp() override { domain->SetAssemblyResolveCallback(&callback); }
    void TearDown() override { domain->SetAssemblyResolveCallback(nullptr); }

    // Loading Dependent's Main needs BaseLib, which only the registry or the host can supply.
    bool bindDependent() { return domain->LoadAssemblyNoLock(Fixture("Dependent", "Dependent.dll"), none, none)->IsExecutable(); }
};

TEST_F(Resolver, RegisteredFullNameIsAnsweredWithoutTheHost)
{
    domain->LoadAssemblyNoLock(Fixture("BaseLib", "BaseLib.dll"), none, none);
    EXPECT_TRUE(bindDependent());
    EXPECT_TRUE(callback.requests.empty());
}

TEST_F(Resolver, HostLoadsTheRequestedAssemblyIntoTheSameDomain)
{
    callback.answer = [](IDomain* requester, const std::string& name) {
        EXPECT_EQ(name.rfind("BaseLib, Version=", 0), 0u) << name;
        return requester->LoadAssemblyNoLock(Fixture("BaseLib", "BaseLib.dll"), none, none);
    };
    EXPECT_TRUE(bindDependent());
    ASSERT_EQ(callback.requests.size(), 1u);
    // Now registered: a second binding in the domain does not ask again.
    EXPECT_TRUE(bindDependent());
    EXPECT_EQ(callback.requests.size(), 1u);
}

TEST_F(Resolver, ScriptLoadBySimpleNameGoesToTheHost)
{
    // The registry holds BaseLib under its full name; the bare name is the host's to answer.
    const CPtr<IAssembly> registered = domain->LoadAssemblyNoLock(Fixture("BaseLib", "BaseLib.dll"), none, none);
    callback.answer = [&](IDomain*, const std::string&) { return registered; };
    const CPtr<ICompilerParams> params = Service().CreateCompilerParams(DNL_CSharp);
    CArray<CCompilerError> errors;
    const CUnicodeString path = domain->CompileProcedure(
        U("if (System.Reflection.Assembly.Load(\"BaseLib\").GetName().Name != \"BaseLib\") throw null;"),
        params.Ptr(), errors);
    ASSERT_FALSE(path.IsEmpty()) << Describe(errors);
    EXPECT_EQ(FailureOf([&] { domain->LoadAssemblyNoLock(path, none, none)->Execute(CArray<CComVariant>()); }),
        "no exception");
    ASSERT_EQ(callback.requests.size(), 1u);
    EXPECT_EQ(callback.requests[0].rfind("BaseLib,", 0), 0u) << callback.requests[0];
    EXPECT_EQ(callback.requests[0].find("Version="), std::string::npos) << callback.requests[0];
}

// Once the domain was interrupted, its script asks the host's resolver nothing more.
TEST_F(Resolver, AnInterruptedScriptAsksTheHostNoMore)
{
    const CPtr<IAssembly> registered = domain->LoadAssemblyNoLock(Fixture("BaseLib", "BaseLib.dll"), none, none);
    callback.answer = [&](IDomain*, const std::string&) {
        dynamic_cast<IScriptControl*>(domain.Ptr())->Interrupt();
        return registered;
    };
    CArray<CCompilerError> errors;
    const CUnicodeString path = domain->CompileProcedure(
        U("System.Reflection.Assembly.Load(\"BaseLib\");\r\nSystem.Reflection.Assembly.Load(\"Elsewhere\");"),
        Service().CreateCompilerParams(DNL_CSharp).Ptr(), errors);
    ASSERT_FALSE(path.IsEmpty()) << Describe(errors);
    const std::string failure
        = FailureOf([&] { domain->LoadAssemblyNoLock(path, none, none)->Execute(CArray<CComVariant>()); });
    EXPECT_NE(failure.find("The script was interrupted."), std::string::npos) << failure;
    EXPECT_EQ(callback.requests.size(), 1u);
}

TEST_F(Resolver, NoAnswerOrNoCallbackLeavesTheDependencyUnbound)
{
    // The entry lookup does not throw for a type that cannot load: the assembly is not executable.
    EXPECT_FALSE(bindDependent());
    EXPECT_EQ(callback.requests.size(), 1u);
    domain->SetAssemblyResolveCallback(nullptr);
    EXPECT_FALSE(bindDependent());
    EXPECT_EQ(callback.requests.size(), 1u);
}

TEST_F(Resolver, HostExceptionReachesTheCallerAsTheSameObjectAndTheDomainGoesOn)
{
    Kovra::CException* thrown = nullptr;
    callback.answer = [&](IDomain*, const std::string&) -> CPtr<IAssembly> {
        thrown = new Kovra::CException(U("host refuses"));
        throw thrown;
    };
    try {
        bindDependent();
        ADD_FAILURE() << "no exception";
    } catch (CDotNetException* exception) {
        ADD_FAILURE() << "converted: " << TakeMessage(exception);
    } catch (Kovra::CException* exception) {
        EXPECT_EQ(exception, thrown);
        exception->Delete();
    }
    callback.answer = [](IDomain* requester, const std::string&) {
        return requester->LoadAssemblyNoLock(Fixture("BaseLib", "BaseLib.dll"), none, none);
    };
    EXPECT_TRUE(bindDependent());
}

TEST_F(Resolver, AnAssemblyOfAnotherDomainIsAnInternalError)
{
    const CPtr<IDomain> other = Service().CreateDomain(U("other"));
    callback.answer = [&](IDomain*, const std::string&) {
        return other->LoadAssemblyNoLock(Fixture("BaseLib", "BaseLib.dll"), none, none);
    };
    CInternalErrorRecorder recorder;
    FailureOf([&] { bindDependent(); });
    EXPECT_GE(recorder.Count(), 1);
}

TEST_F(Resolver, FirstAssemblyOfAFullNameKeepsTheRegistryEntry)
{
    // Two loads of one full name: the host's answer is looked up under that name, which the first holds.
    const CPtr<IAssembly> first = domain->LoadAssembly(Fixture("BaseLib", "BaseLib.dll"));
    callback.answer = [](IDomain* requester, const std::string&) {
        return requester->LoadAssemblyNoLock(Fixture("BaseLib", "BaseLib.dll"), none, none);
    };
    EXPECT_TRUE(bindDependent());
    EXPECT_TRUE(callback.requests.empty());
    EXPECT_FALSE(first->FilePath().IsEmpty());
}

TEST_F(Resolver, TwoVersionsOfAStrongNamedLibraryLoadSideBySide)
{
    const CPtr<IAssembly> v1 = domain->LoadAssemblyNoLock(Fixture("StrongLibV1", "StrongLib.dll"), none, none);
    const CPtr<IAssembly> v2 = domain->LoadAssemblyNoLock(Fixture("StrongLibV2", "StrongLib.dll"), none, none);
    EXPECT_EQ(v1->Info()->MajorVersion(), 1);
    EXPECT_EQ(v2->Info()->MajorVersion(), 2);
    EXPECT_EQ(Utf8(v1->Info()->PublicKeyToken()), Utf8(v2->Info()->PublicKeyToken()));
}

} // namespace
} // namespace AmbrelTests

namespace AmbrelTests {
namespace {

TEST(ResolverLifetime, HostDroppingEverythingInsideTheCallbackIsReportedNotACrash)
{
    const int alreadyAlive = LiveUnloadedContexts();
    CPtr<IDomain> domain = Service().CreateDomain(U("dropped"));
    CPtr<IAssembly> dependent = domain->LoadAssemblyNoLock(Fixture("Dependent", "Dependent.dll"), none, none);
    CCallback callback;
    callback.answer = [&](IDomain*, const std::string&) {
        dependent.Release();
        domain.Release();
        return CPtr<IAssembly>();
    };
    domain->SetAssemblyResolveCallback(&callback);
    CInternalErrorRecorder recorder;
    IAssembly* raw = dependent.Ptr();
    EXPECT_FALSE(raw->IsExecutable());
    EXPECT_GE(recorder.Count(), 1); // the domain was destroyed from inside itself
    EXPECT_EQ(LiveUnloadedContexts(), alreadyAlive);
}

} // namespace
} // namespace AmbrelTests
