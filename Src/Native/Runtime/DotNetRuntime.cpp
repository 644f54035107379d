/*
 * Brings .NET up in this process and trades function tables with the managed half. start() takes
 * the steps in a fixed order: check the files, load hostfxr, initialise the runtime, load the
 * assembly, fetch the bootstrap function and call it with the bridge description. startLock
 * serialises the start and later exchanges, while started publishes managedApi to readers that
 * take no lock. A step that fails throws and leaves started false, so a later StartDotNetRuntime
 * tries again.
 */
#include "Runtime/DotNetRuntime.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <atomic>
#include <mutex>
#include <string>

#include <coreclr_delegates.h>
#include <hostfxr.h>
#include <nethost.h>

#include <Ambrel/ComponentPath.h>

#include "Errors/CallerErrors.h"
#include "Runtime/BridgeDescription.h"
#include "Runtime/NativeCallbacks.h"

namespace Ambrel {
namespace {

using Kovra::CException;
using Kovra::CUnicodeString;

constexpr const char* ManagedDirectoryName = "ambrel";
constexpr const char* ManagedAssemblyFile = "Ambrel.Managed.dll";
constexpr const char* RuntimeConfigFile = "Ambrel.Managed.runtimeconfig.json";
constexpr const char* ManagedDepsFile = "Ambrel.Managed.deps.json";
constexpr const char* BootstrapType = "Ambrel.Bridge.Bootstrap, Ambrel.Managed";
constexpr const char* BootstrapMethod = "Initialize";
// The bootstrap's answer when a file of the managed half, such as its list of assemblies, is missing or damaged.
constexpr int32_t BootstrapFilesDamaged = 2;

using TBootstrap = int32_t (*)(const char16_t* description, int32_t descriptionLength, const AmbrelNativeApi* native,
    AmbrelManagedApi* managed, char16_t* message, int32_t messageCapacity, int32_t* messageLength);

// The start runs once, under startLock; `started` is set after the tables are in place, so a thread
// that sees it set reads managedApi without the lock. Nothing writes managedApi afterwards.
std::mutex startLock;
std::atomic<bool> started = false;
// Written and read under startLock. A start that fails in the table exchange leaves it set, but
// ExchangeBridgeTables uses it only once started is true.
TBootstrap bootstrapEntry = nullptr;
AmbrelManagedApi managedApi{};
// Collects what the host reports during a start; start() empties it first, so a second attempt
// does not repeat the messages of the one before.
std::string hostErrors;

// Throws a pointer, so handlers must catch CException* as start() does; a handler for CException
// by reference would not match.
[[noreturn]] void fail(const std::string& text)
{
    throw new CException(CUnicodeString::FromUtf8(text));
}

bool fileExists(const std::string& path)
{
    struct stat info {};
    // stat follows symbolic links: a link to a regular file counts as present, a directory of that
    // name does not.
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string hexCode(int32_t code)
{
    // "0x", eight digits and the terminator need 11 of the 16 chars. The cast to unsigned prints a
    // negative code as its bit pattern, -1 as 0xffffffff.
    char text[16];
    snprintf(text, sizeof text, "0x%08x", static_cast<uint32_t>(code));
    return text;
}

// The host takes a plain function pointer with no context argument, which is why the text gathers
// in a namespace variable.
void collectHostError(const char_t* message)
{
    if (!hostErrors.empty())
        hostErrors += " ";
    hostErrors += message;
}

// Starts with a space so that it can follow a finished sentence; with nothing collected it adds
// nothing.
std::string hostErrorSuffix()
{
    return hostErrors.empty() ? std::string() : " The host said: " + hostErrors;
}

// The managed half lies in the directory "ambrel" beside the component library, so that nothing
// of ours but the two native libraries lands in a shared library directory.
std::string managedDirectoryUtf8()
{
    const std::string path = ComponentPath().ToUtf8();
    const auto slash = path.rfind('/');
    // "/opt/x/libc.so" gives "/opt/x/ambrel", and a path without a slash gives "./ambrel".
    return (slash == std::string::npos ? std::string(".") : path.substr(0, slash)) + "/" + ManagedDirectoryName;
}

// The cast is unchecked: T must be the hostfxr type that belongs to the given name, or the later
// call goes through a wrong signature.
template <class T> T symbol(void* library, const char* name, const std::string& libraryPath)
{
    void* address = dlsym(library, name);
    if (address == nullptr)
        fail("The .NET host library " + libraryPath + " has no function " + name + ".");
    return reinterpret_cast<T>(address);
}

struct CHostFunctions {
    hostfxr_initialize_for_runtime_config_fn initialize;
    hostfxr_get_runtime_delegate_fn getDelegate;
    hostfxr_set_error_writer_fn setErrorWriter;
    hostfxr_close_fn close;
};

CHostFunctions loadHostLibrary(const std::string& managedAssembly)
{
    // The first member carries the structure's size, by which nethost knows its layout. The
    // assembly path lets the search begin beside the component, and the null root leaves the
    // default search in force.
    get_hostfxr_parameters parameters { sizeof(get_hostfxr_parameters), managedAssembly.c_str(), nullptr };
    char buffer[4096];
    size_t size = sizeof buffer;
    const int32_t code = get_hostfxr_path(buffer, &size, &parameters);
    if (code != 0)
        fail("The .NET runtime was not found (error " + hexCode(code)
            + "): no hostfxr beside " + managedAssembly
            + ", under DOTNET_ROOT or in the global .NET install locations. Install the .NET 10 runtime.");
    const std::string libraryPath = buffer;
    // RTLD_NOW makes an unresolved dependency fail here rather than in a later call. The handle is
    // not closed, because the returned pointers lead into the library.
    void* library = dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        fail("Cannot load the .NET host library " + libraryPath + ": " + dlerror());
    return { symbol<hostfxr_initialize_for_runtime_config_fn>(library, "hostfxr_initialize_for_runtime_config", libraryPath),
        symbol<hostfxr_get_runtime_delegate_fn>(library, "hostfxr_get_runtime_delegate", libraryPath),
        symbol<hostfxr_set_error_writer_fn>(library, "hostfxr_set_error_writer", libraryPath),
        symbol<hostfxr_close_fn>(library, "hostfxr_close", libraryPath) };
}

struct CRuntimeDelegates {
    load_assembly_fn loadAssembly;
    get_function_pointer_fn getFunctionPointer;
};

CRuntimeDelegates startRuntime(const CHostFunctions& host, const std::string& runtimeConfig)
{
    hostfxr_handle context = nullptr;
    const int32_t code = host.initialize(runtimeConfig.c_str(), nullptr, &context);
    // 0: started; 1: already running in this process; 2: running with other properties.
    if (code < 0 || code > 2 || context == nullptr) {
        // A refused start may still have opened a context; it is closed before fail() throws.
        if (context != nullptr)
            host.close(context);
        fail("The .NET runtime could not be started for " + runtimeConfig + " (error " + hexCode(code) + ")."
            + hostErrorSuffix());
    }
    CRuntimeDelegates delegates {};
    const int32_t loadCode = host.getDelegate(context, hdt_load_assembly,
        reinterpret_cast<void**>(&delegates.loadAssembly));
    const int32_t pointerCode = host.getDelegate(context, hdt_get_function_pointer,
        reinterpret_cast<void**>(&delegates.getFunctionPointer));
    // Both codes are checked only after the close, so the context is released on failure too.
    // Closing it does not stop the runtime, and the delegates stay usable.
    host.close(context);
    if (loadCode != 0 || pointerCode != 0)
        fail("The .NET runtime offers no loader for the component (errors " + hexCode(loadCode) + ", "
            + hexCode(pointerCode) + ")." + hostErrorSuffix());
    return delegates;
}

TBootstrap loadManagedHalf(const CRuntimeDelegates& runtime, const std::string& managedAssembly)
{
    // Must come before getFunctionPointer, which receives no path and looks the type up among the
    // assemblies of the default load context.
    const int32_t loadCode = runtime.loadAssembly(managedAssembly.c_str(), nullptr, nullptr);
    if (loadCode != 0)
        fail("Cannot load the managed half " + managedAssembly + " (error " + hexCode(loadCode) + "): its files, "
            + ManagedDepsFile + " (the list of its assemblies) among them, are damaged or incomplete; reinstall the component."
            + hostErrorSuffix());
    void* bootstrap = nullptr;
    // UNMANAGEDCALLERSONLY_METHOD takes the method's own native signature, with no delegate type
    // to compare. TBootstrap must therefore be kept equal to the managed method by hand.
    const int32_t code = runtime.getFunctionPointer(BootstrapType, BootstrapMethod, UNMANAGEDCALLERSONLY_METHOD,
        nullptr, nullptr, &bootstrap);
    if (code != 0 || bootstrap == nullptr)
        fail("The managed half " + managedAssembly + " has no entry " + BootstrapType + "." + BootstrapMethod
            + " (error " + hexCode(code) + ").");
    return reinterpret_cast<TBootstrap>(bootstrap);
}

void exchangeTables(TBootstrap bootstrap, const std::u16string& description, AmbrelManagedApi& exports)
{
    // The capacity passed on is 2048 code units, not bytes. The length starts at 0, so an answer
    // that writes no message gives an empty text.
    char16_t message[2048];
    int32_t messageLength = 0;
    const int32_t code = bootstrap(description.data(), static_cast<int32_t>(description.size()), &NativeCallbacks(),
        &exports, message, static_cast<int32_t>(std::size(message)), &messageLength);
    const CUnicodeString text(message, messageLength);
    // Tested before the general case, whose advice to rebuild both halves does not suit damaged
    // files.
    if (code == BootstrapFilesDamaged)
        throw new CException(u"The managed half of the component cannot start: " + text);
    if (code != 0)
        throw new CException(u"The managed half does not match this component library: " + text + u" Rebuild both from one tree.");
}

void start()
{
    const std::string directory = managedDirectoryUtf8();
    const std::string managedAssembly = directory + "/" + ManagedAssemblyFile;
    const std::string runtimeConfig = directory + "/" + RuntimeConfigFile;
    // Checked before the host is loaded, so that a missing file is named in the message instead of
    // surfacing as a host error code.
    for (const std::string& required : { managedAssembly, runtimeConfig })
        if (!fileExists(required))
            fail("The managed half of the component is missing: " + required + " does not exist.");

    const CHostFunctions host = loadHostLibrary(managedAssembly);
    hostErrors.clear();
    // Installed before startRuntime, so that messages from the initialisation reach hostErrors and
    // can be added to the exception text. The writer is process state that others may have set,
    // hence the previous one is put back.
    const hostfxr_error_writer_fn previousWriter = host.setErrorWriter(collectHostError);
    try {
        const CRuntimeDelegates runtime = startRuntime(host, runtimeConfig);
        bootstrapEntry = loadManagedHalf(runtime, managedAssembly);
        // Fills managedApi in place; ManagedApi() does not hand it out until StartDotNetRuntime
        // sets started.
        exchangeTables(bootstrapEntry, BridgeDescription(), managedApi);
    } catch (CException*) {
        host.setErrorWriter(previousWriter);
        // Rethrows the same pointer, so the exception object passes to the caller undeleted.
        throw;
    }
    host.setErrorWriter(previousWriter);
}

} // namespace

void StartDotNetRuntime()
{
    if (started.load(std::memory_order_acquire))
        return;
    std::lock_guard<std::mutex> guard(startLock);
    // A thread that waited for the lock while another completed the start finds the work done
    // here. Relaxed order is enough, since the mutex already orders the two.
    if (started.load(std::memory_order_relaxed))
        return;
    start();
    // The release store pairs with the acquire loads in the unlocked checks, making the filled
    // managedApi visible to them. An exception from start() skips it.
    started.store(true, std::memory_order_release);
}

bool DotNetRuntimeStarted()
{
    return started.load(std::memory_order_acquire);
}

void ExchangeBridgeTables(const std::u16string& description)
{
    std::lock_guard<std::mutex> guard(startLock);
    // Being started also means bootstrapEntry is set, so the call below has a function to go to.
    if (!started.load(std::memory_order_relaxed))
        throw new CException(u"The component is not initialised: load it with Kovra::LoadModule first.");
    // The exports of a matching managed half are the ones in use; they are not written again.
    AmbrelManagedApi exports {};
    exchangeTables(bootstrapEntry, description, exports);
}

// The reference leads to a static table and may be kept. Calling too early is reported as an
// internal error here, while ExchangeBridgeTables throws a CException.
const AmbrelManagedApi& ManagedApi()
{
    if (!started.load(std::memory_order_acquire))
        ThrowInternalError(u"The component is not initialised: load it with Kovra::LoadModule first.");
    return managedApi;
}

} // namespace Ambrel
