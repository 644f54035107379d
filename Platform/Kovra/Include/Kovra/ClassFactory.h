#pragma once

#include <Kovra/Export.h>
#include <Kovra/Object.h>
#include <Kovra/UnicodeString.h>

#include <typeinfo>

namespace Kovra {

using TCreateObjectFunction = CPtr<IObject> (*)();

// Registers `create` for objects of class `className` (type `type`). Registering the same name
// again for another type reports an internal error and keeps the first registration.
// Usable during static initialisation and destruction.
KOVRA_API void RegisterCreateObjectFunction(
    TCreateObjectFunction create, const std::type_info& type, const CUnicodeString& className);
// Removes every registration of `type`.
KOVRA_API void UnregisterCreateObjectFunction(const std::type_info& type);
// Creates an object of a registered class; an unknown name throws a CException.
KOVRA_API CPtr<IObject> CreateObject(const CUnicodeString& className);

// Registers a class for its lifetime; meant as a static object of the module defining `T`.
template <class T> class CSingletonClassRegistrar {
public:
    CSingletonClassRegistrar(const char16_t* className, TCreateObjectFunction create)
    {
        RegisterCreateObjectFunction(create, typeid(T), CUnicodeString(className));
    }
    ~CSingletonClassRegistrar() { UnregisterCreateObjectFunction(typeid(T)); }
    CSingletonClassRegistrar(const CSingletonClassRegistrar&) = delete;
    CSingletonClassRegistrar& operator=(const CSingletonClassRegistrar&) = delete;
};

} // namespace Kovra
