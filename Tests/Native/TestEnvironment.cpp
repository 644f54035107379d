/*
 * Loads the component once for the test process, keeps its service for the tests, and provides the
 * helpers they share. The recorders install plain functions as handlers, which write to lists at
 * namespace scope guarded by mutexes; the recorder objects only reset, read and unhook them.
 * Exceptions are thrown as pointers, so the helpers that catch them also free them.
 */
#include "TestEnvironment.h"

#include <filesystem>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "Runtime/DotNetRuntime.h"
#include "Runtime/ManagedConversion.h"

namespace AmbrelTests {
namespace {

// Guards warnings, which the handler may fill from another thread while a test waits in First.
std::mutex warningsLock;
std::condition_variable warningArrived;
std::vector<std::string> warnings;

void recordWarning(const CUnicodeString& text)
{
    {
        std::lock_guard<std::mutex> guard(warningsLock);
        warnings.push_back(Utf8(text));
    }
    // Notified after the guard's scope has ended, so a woken waiter does not run straight into a
    // held lock.
    warningArrived.notify_all();
}

std::mutex reportsLock;
std::vector<std::string> reports;

int recordInternalError(const Kovra::CInternalErrorReport& report)
{
    std::lock_guard<std::mutex> guard(reportsLock);
    // Only the file name is kept, so expected places do not depend on the build directory.
    reports.push_back(std::filesystem::path(report.file).filename().string() + ":" + std::to_string(report.line));
    return 0;
}

int throwInternalError(const Kovra::CInternalErrorReport& report)
{
    // Thrown as a pointer: whoever catches it has to free it, as TakeMessage does.
    throw new Kovra::CException(U("Internal error at " + std::filesystem::path(report.file).filename().string()));
}

CPtr<IDotNetSupport>& service()
{
    static CPtr<IDotNetSupport> instance;
    return instance;
}

class CComponentEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        try {
            // The module has to be loaded before its class can be created by name. A failed cast
            // leaves the pointer null, which the assertion at the end of SetUp catches.
            Kovra::LoadModule(U(AMBREL_LIBRARY_PATH));
            CPtr<IObject> object = Kovra::CreateObject(DotNetSupportClassName);
            service() = CPtr<IDotNetSupport>(dynamic_cast<IDotNetSupport*>(object.Ptr()));
        } catch (Kovra::CException* exception) {
            FAIL() << "The component did not load: " << TakeMessage(exception);
        }
        ASSERT_TRUE(service());
    }

    // Gives the reference back while the test program is still running, not during static
    // destruction. Service() must not be used after this.
    void TearDown() override { service().Release(); }
};

// Initialising this variable registers the environment before main runs the tests. GoogleTest owns
// the object and deletes it.
const auto* const environment = testing::AddGlobalTestEnvironment(new CComponentEnvironment);

} // namespace

IDotNetSupport& Service()
{
    return *service();
}

CUnicodeString Fixture(const char* folder, const char* file)
{
    return U(std::string(AMBREL_FIXTURE_DIR) + "/" + folder + "/" + file);
}

CUnicodeString U(const std::string& text)
{
    return CUnicodeString::FromUtf8(text);
}

std::string Utf8(const CUnicodeString& text)
{
    return text.ToUtf8();
}

CInternalErrorRecorder::CInternalErrorRecorder()
{
    std::lock_guard<std::mutex> guard(reportsLock);
    // The list is shared, so it is emptied before the handler goes in and each recorder starts at
    // 0.
    reports.clear();
    Kovra::SetInternalErrorHandler(recordInternalError);
}

CInternalErrorRecorder::~CInternalErrorRecorder()
{
    Kovra::SetInternalErrorHandler(nullptr);
}

int CInternalErrorRecorder::Count() const
{
    std::lock_guard<std::mutex> guard(reportsLock);
    return static_cast<int>(reports.size());
}

std::vector<std::string> CInternalErrorRecorder::Places() const
{
    std::lock_guard<std::mutex> guard(reportsLock);
    return reports;
}

CThrowingInternalErrors::CThrowingInternalErrors()
    : previous(Kovra::SetInternalErrorHandler(throwInternalError))
{
}

CThrowingInternalErrors::~CThrowingInternalErrors()
{
    Kovra::SetInternalErrorHandler(previous);
}

CScratchDirectory::CScratchDirectory()
{
    // mkdtemp replaces the six X characters in place, so it needs a writable string, not a
    // literal.
    std::string pattern = (std::filesystem::temp_directory_path() / "ambrel-test-XXXXXX").string();
    path = mkdtemp(pattern.data());
}

CScratchDirectory::~CScratchDirectory()
{
    // With an error code the removal reports failure without throwing, which a destructor must not
    // do.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

void CopyFile(const CUnicodeString& from, const std::string& to)
{
    std::filesystem::copy_file(Utf8(from), to, std::filesystem::copy_options::overwrite_existing);
}

int LiveUnloadedContexts()
{
    int32_t count = 0;
    CallManaged(ManagedApi().liveUnloadedContexts, 1, &count);
    return count;
}

int LiveUnloadedContextsSettled(int expected)
{
    int live = LiveUnloadedContexts();
    // Polls up to 100 times at 50 ms, about 5 seconds. The last count is returned even if it is
    // not the expected one, so a failing test shows the real number.
    for (int round = 0; round < 100 && live != expected; ++round) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        live = LiveUnloadedContexts();
    }
    return live;
}

std::string TakeMessage(Kovra::CException* exception)
{
    // The text is copied out before Delete ends the exception's life.
    const std::string text = Utf8(exception->MessageText());
    exception->Delete();
    return text;
}

std::string FailureOf(const std::function<void()>& action)
{
    // Handlers are tried in order, so CDotNetException stands first and its text gets no prefix.
    try {
        action();
    } catch (CDotNetException* exception) {
        return TakeMessage(exception);
    } catch (Kovra::CException* exception) {
        return "in-house: " + TakeMessage(exception);
    }
    return "no exception";
}

std::string Describe(const CArray<CCompilerError>& errors)
{
    std::string text;
    for (const CCompilerError& error : errors)
        text += std::to_string(error.line) + "," + std::to_string(error.column) + (error.isWarning ? " warning " : " error ")
            + Utf8(error.message) + "\n";
    return text;
}

CScriptParam ScriptParam(const char* name, VARTYPE type, const char* typeNamespace, const char* typeName)
{
    CScriptParam param;
    param.name = U(name);
    param.type = type;
    param.typeNamespace = U(typeNamespace);
    param.typeName = U(typeName);
    return param;
}

CWarningRecorder::CWarningRecorder()
    : previous(Kovra::SetWarningHandler(recordWarning))
{
    std::lock_guard<std::mutex> guard(warningsLock);
    warnings.clear();
}

CWarningRecorder::~CWarningRecorder()
{
    Kovra::SetWarningHandler(previous);
}

std::string CWarningRecorder::First() const
{
    std::unique_lock<std::mutex> guard(warningsLock);
    // The wait gives up the lock so that the handler can add a warning. The condition covers one
    // that arrived earlier as well as spurious wakeups, and after 20 seconds the result is "no
    // warning".
    warningArrived.wait_for(guard, std::chrono::seconds(20), [] { return !warnings.empty(); });
    return warnings.empty() ? "no warning" : warnings.front();
}

std::vector<std::string> CWarningRecorder::All() const
{
    std::lock_guard<std::mutex> guard(warningsLock);
    // Copied under the lock, so the caller's list does not change when more warnings arrive.
    return warnings;
}

} // namespace AmbrelTests
