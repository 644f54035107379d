/*
 * Keeps one process-wide table from class name to create function, guarded by a single lock.
 * Registration looks a name up before adding it, so a name has at most one entry although the map
 * itself accepts duplicates. Creation copies the entry out under the lock and calls the function
 * afterwards.
 */
#include <Kovra/Array.h>
#include <Kovra/ClassFactory.h>
#include <Kovra/CriticalSection.h>
#include <Kovra/Exception.h>
#include <Kovra/InternalError.h>
#include <Kovra/Map.h>

namespace Kovra {

namespace {

struct CRegistration {
    TCreateObjectFunction create = nullptr;
    const std::type_info* type = nullptr;
};

struct CClassRegistry {
    CCriticalSection section;
    CMap<CUnicodeString, CRegistration> classes;
};

// Never destroyed: modules register and unregister during static initialisation and destruction.
CClassRegistry& registry()
{
    // Built on first use, so a static registrar can run before other statics of the library are
    // ready.
    static CClassRegistry* instance = new CClassRegistry();
    return *instance;
}

} // namespace

void RegisterCreateObjectFunction(
    TCreateObjectFunction create, const std::type_info& type, const CUnicodeString& className)
{
    if (create == nullptr) {
        GenerateInternalError(0, u"No create function for class", className, __FILE__, __LINE__, 0);
        return;
    }
    CClassRegistry& classes = registry();
    CCriticalSectionLock lock(classes.section);
    CRegistration existing;
    if (!classes.classes.Lookup(className, existing)) {
        classes.classes.Add(className, CRegistration { create, &type });
    } else if (*existing.type == type) {
        // Add would append a second entry behind the old one, and Lookup would go on finding the
        // old create function.
        classes.classes.Delete(className);
        classes.classes.Add(className, CRegistration { create, &type });
    } else {
        GenerateInternalError(0, u"Class registered twice:", className, __FILE__, __LINE__, 0);
    }
}

void UnregisterCreateObjectFunction(const std::type_info& type)
{
    CClassRegistry& classes = registry();
    CCriticalSectionLock lock(classes.section);
    // Names are collected first because Delete frees the node that the enumeration position points
    // to.
    CArray<CUnicodeString> names;
    for (auto pos = classes.classes.GetFirstPosition(); pos != nullptr; classes.classes.GetNextPosition(pos)) {
        if (*classes.classes.GetValue(pos).type == type) {
            names.Add(classes.classes.GetKey(pos));
        }
    }
    for (const CUnicodeString& name : names) {
        classes.classes.Delete(name);
    }
}

CPtr<IObject> CreateObject(const CUnicodeString& className)
{
    CRegistration registration;
    {
        CClassRegistry& classes = registry();
        CCriticalSectionLock lock(classes.section);
        if (!classes.classes.Lookup(className, registration)) {
            throw new CException(u"No class is registered under the name \"" + className + u"\".");
        }
    }
    // Called after the lock is gone, so a slow constructor does not block other threads using the
    // registry.
    return registration.create();
}

} // namespace Kovra
