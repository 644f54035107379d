// What the host-level tests share: the loaded component, its service, fixtures, error recorders.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <Ambrel/DotNetSupport.h>

namespace AmbrelTests {

using namespace Ambrel;

// The service of the component loaded once for the test process.
IDotNetSupport& Service();

// Full path of a fixture assembly built by the test build, e.g. Fixture("ScriptMain", "ScriptMain.dll").
CUnicodeString Fixture(const char* folder, const char* file);

CUnicodeString U(const std::string& text);
std::string Utf8(const CUnicodeString& text);

// Records internal-error reports while alive instead of printing them.
class CInternalErrorRecorder {
public:
    CInternalErrorRecorder();
    ~CInternalErrorRecorder();
    int Count() const;
    // The file names and lines of the reports, "File.cpp:12".
    std::vector<std::string> Places() const;
};

// Records the warnings the component reports while alive.
class CWarningRecorder {
public:
    CWarningRecorder();
    ~CWarningRecorder();
    // The first warning, waiting for it to arrive from another thread.
    std::string First() const;
    std::vector<std::string> All() const;

private:
    Kovra::TWarningHandler previous;
};

// Makes every internal-error report throw a CException while alive.
class CThrowingInternalErrors {
public:
    CThrowingInternalErrors();
    ~CThrowingInternalErrors();

private:
    Kovra::TInternalErrorHandler previous;
};

// A fresh temporary directory, removed with its content at the end of the scope.
class CScratchDirectory {
public:
    CScratchDirectory();
    ~CScratchDirectory();
    const std::string& Path() const { return path; }
    std::string File(const std::string& name) const { return path + "/" + name; }

private:
    std::string path;
};

void CopyFile(const CUnicodeString& from, const std::string& to);

// Load contexts of unloaded domains still alive after forced collections.
int LiveUnloadedContexts();

// The same, waiting a while for threads that are still ending to let go, until it is expected.
int LiveUnloadedContextsSettled(int expected);

// The text of a caught in-house exception, which is freed.
std::string TakeMessage(Kovra::CException* exception);

// What an action threw: the CDotNetException's text, "in-house: " and the text of another
// in-house exception, or "no exception".
std::string FailureOf(const std::function<void()>& action);

// Diagnostics one per line: "line,column error|warning message".
std::string Describe(const CArray<CCompilerError>& errors);

CScriptParam ScriptParam(const char* name, VARTYPE type, const char* typeNamespace = "", const char* typeName = "");

} // namespace AmbrelTests
