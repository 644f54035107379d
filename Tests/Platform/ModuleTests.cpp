/*
 * Loads real test modules and watches when their init and deinit code runs. The modules export
 * counters, which symbolOf reads straight from the mapped library, so the tests see what happened
 * inside. Loads and unloads are paired, init and deinit run once for a group of nested loads, and
 * a failed start surfaces as an exception. The tests also cover finding a module by address, the
 * resource module list and the language code.
 */
#include "InternalErrorRecorder.h"
#include "UnicodeStringPrinter.h"

#include <Kovra/Exception.h>
#include <Kovra/FileSystem.h>
#include <Kovra/Module.h>
#include <Kovra/TempFile.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

using Kovra::CException;
using Kovra::CUnicodeString;

namespace {

const CUnicodeString recordingModule = CUnicodeString::FromUtf8(RECORDING_MODULE_PATH);
const CUnicodeString throwingModule = CUnicodeString::FromUtf8(THROWING_MODULE_PATH);
const CUnicodeString failingStaticModule = CUnicodeString::FromUtf8(FAILING_STATIC_MODULE_PATH);

// The address of a symbol exported by an already loaded test module.
template <class T> T* symbolOf(const char* path, const char* name)
{
    // RTLD_NOLOAD finds a library that is already mapped and gives null otherwise. It still adds a
    // reference, which dlclose gives back; the symbol stays valid because something else keeps the
    // module mapped.
    void* library = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
    if (library == nullptr) {
        return nullptr;
    }
    void* symbol = dlsym(library, name);
    dlclose(library);
    return static_cast<T*>(symbol);
}

CUnicodeString messageOfLoad(const CUnicodeString& path)
{
    try {
        Kovra::LoadModule(path);
    } catch (CException* e) {
        const CUnicodeString message = e->MessageText();
        e->Delete();
        return message;
    }
    return u"no exception";
}

} // namespace

TEST(ModuleTests, InitRunsOnceAndUnloadRunsDeinitOnce)
{
    const Kovra::TModuleHandle handle = Kovra::LoadModule(recordingModule);
    int* initCount = symbolOf<int>(RECORDING_MODULE_PATH, "recordingModuleInitCount");
    int* deinitCount = symbolOf<int>(RECORDING_MODULE_PATH, "recordingModuleDeinitCount");
    ASSERT_NE(nullptr, initCount);
    ASSERT_NE(nullptr, deinitCount);
    EXPECT_EQ(handle, Kovra::GetModuleHandleOf(initCount));
    EXPECT_EQ(1, *initCount);

    // A nested load returns the same handle without running init again, and needs its own unload.
    EXPECT_EQ(handle, Kovra::LoadModule(recordingModule));
    EXPECT_EQ(1, *initCount);

    Kovra::UnloadModule(handle);
    Kovra::UnloadModule(handle);
    EXPECT_EQ(1, *deinitCount);
    // The library stays mapped after the last unload, so the counters remain readable and carry
    // their values into the next load.
    EXPECT_NE(nullptr, symbolOf<int>(RECORDING_MODULE_PATH, "recordingModuleInitCount")) << "stays mapped";

    // Loading again after unloading initialises it again.
    EXPECT_EQ(handle, Kovra::LoadModule(recordingModule));
    EXPECT_EQ(2, *initCount);
    Kovra::UnloadModule(handle);
    EXPECT_EQ(2, *deinitCount);
}

TEST(ModuleTests, ExceptionFromInitReachesTheCallerAndInitIsRetried)
{
    // A failed init leaves the module uninitialised, so the second attempt runs it again and the
    // counter equals the attempt number.
    for (int attempt = 1; attempt <= 2; attempt++) {
        const CException* caught = nullptr;
        try {
            Kovra::LoadModule(throwingModule);
        } catch (CException* e) {
            caught = e;
        }
        const CException* const* thrown
            = symbolOf<const CException*>(THROWING_MODULE_PATH, "throwingModuleLastException");
        ASSERT_NE(nullptr, thrown);
        // The module keeps the pointer it threw; equal addresses show that the loader passes that
        // same object on.
        EXPECT_EQ(*thrown, caught);
        EXPECT_EQ(attempt, *symbolOf<int>(THROWING_MODULE_PATH, "throwingModuleInitCount"));
        if (caught != nullptr) {
            EXPECT_EQ(CUnicodeString(u"The module refuses to start."), caught->MessageText());
            const_cast<CException*>(caught)->Delete();
        }
    }
}

TEST(ModuleTests, ModuleWhoseStaticPartFailedIsNotInitialised)
{
    CInternalErrorRecorder recorder;
    for (int attempt = 1; attempt <= 2; attempt++) {
        EXPECT_NE(-1, messageOfLoad(failingStaticModule).Find(u"static initialisation"));
    }
    // Two attempts give a single report: the static initialisers ran when the library was first
    // mapped, and the failure is remembered for the second load.
    EXPECT_EQ(1u, CInternalErrorRecorder::Reports().size());
    EXPECT_EQ(0, *symbolOf<int>(FAILING_STATIC_MODULE_PATH, "failingStaticModuleInitCount"));
}

TEST(ModuleTests, MissingFileThrowsNamingThePath)
{
    const CUnicodeString message = messageOfLoad(u"/nonexistent/libmissing.so");
    EXPECT_TRUE(message.HasPrefix(u"Cannot load module '/nonexistent/libmissing.so': ")) << message.ToUtf8();
    EXPECT_NE(-1, message.Find(u"No such file"));
}

TEST(ModuleTests, DeinitRunsAtProcessExit)
{
    const CUnicodeString dir = Kovra::TempFile::NewDir(u"kovra-exit-");
    const std::string marker = Kovra::FileSystem::Merge(dir, u"marker").ToUtf8();
    // Behaviour at exit can be observed from another process only, so a child loads the module and
    // ends. The variable is set in the child alone and names the file where deinit leaves its
    // mark.
    const pid_t child = fork();
    ASSERT_NE(-1, child);
    if (child == 0) {
        setenv("KOVRA_TEST_DEINIT_MARKER", marker.c_str(), 1);
        Kovra::LoadModule(recordingModule);
        // Unlike _exit, std::exit runs exit handlers and static destructors, so deinit gets its
        // chance although nobody unloads the module.
        std::exit(0);
    }
    int status = 0;
    // Waiting also ensures that the marker is complete before it is read.
    ASSERT_EQ(child, waitpid(child, &status, 0));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::stringstream content;
    content << std::ifstream(marker).rdbuf();
    EXPECT_EQ("deinit\n", content.str());
    Kovra::TempFile::DeleteDir(dir);
}

TEST(ModuleTests, GetModuleHandleOfFindsTheLoadedFile)
{
    // The two functions live in different binaries, the library and the test program, so their
    // addresses must lead to different handles.
    const Kovra::TModuleHandle library = Kovra::GetModuleHandleOf(reinterpret_cast<const void*>(&Kovra::LoadModule));
    EXPECT_NE(nullptr, library);
    EXPECT_NE(library, Kovra::GetModuleHandleOf(reinterpret_cast<const void*>(&messageOfLoad)));
    EXPECT_EQ(nullptr, Kovra::GetModuleHandleOf(nullptr));
}

TEST(ModuleTests, ResourceModulesAreListedUntilRemoved)
{
    const Kovra::TModuleHandle library = Kovra::GetModuleHandleOf(reinterpret_cast<const void*>(&Kovra::LoadModule));
    Kovra::AddNotUnloadingResourceModule(library);
    // A repeated module is listed once, so the single removal below empties the list.
    Kovra::AddNotUnloadingResourceModule(library);
    ASSERT_EQ(1, Kovra::GetResourceModules().Size());
    EXPECT_EQ(library, Kovra::GetResourceModules()[0]);
    Kovra::RemoveResourceModule(library);
    EXPECT_TRUE(Kovra::GetResourceModules().IsEmpty());
}

TEST(ModuleTests, VersionAndLanguage)
{
    EXPECT_EQ(1108, Kovra::GetKovraVersion());
    EXPECT_EQ(0, Kovra::GetCurrentLanguageCode());
    Kovra::SetCurrentLanguageCode(1049);
    EXPECT_EQ(1049, Kovra::GetCurrentLanguageCode());
    // The code is global, so it is set back to 0 for later tests.
    Kovra::SetCurrentLanguageCode(0);
}
