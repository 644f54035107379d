/*
 * Builds a text picture of the bridge by expanding the AMBREL_* lists, so a changed declaration
 * changes the text with no edit here. CBridgeType turns one C++ type into its managed spelling,
 * CBridgeSignature joins such spellings for a function pointer type, and the describe functions
 * format one line apiece. Sizes, offsets and signatures are taken from the compiler's view of the
 * declarations. The order of the lists fixes the order of the lines, so reordering a list alters
 * the text too.
 */
#include "Runtime/BridgeDescription.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <type_traits>

#include <Ambrel/DotNetSupport.h>

#include "Runtime/Bridge.h"

namespace Ambrel {
namespace {

// Left undefined on purpose of the build: a type with no specialisation below stops compilation
// instead of getting a wrong name.
template <class T> struct CBridgeType;

template <> struct CBridgeType<void> {
    static std::u16string Name() { return u"void"; }
};
template <> struct CBridgeType<int32_t> {
    static std::u16string Name() { return u"int"; }
};
template <> struct CBridgeType<uint16_t> {
    static std::u16string Name() { return u"ushort"; }
};
template <> struct CBridgeType<uint32_t> {
    static std::u16string Name() { return u"uint"; }
};
template <> struct CBridgeType<char16_t> {
    static std::u16string Name() { return u"char"; }
};

// Copying char by char into UTF-16 works because to_string yields only ASCII digits and a minus
// sign, so -12 becomes u"-12".
std::u16string number(long long value)
{
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

// A carried structure is named with its size.
#define AMBREL_STRUCTURE_TYPE(managed, type, fields) \
    template <> struct CBridgeType<type> { \
        static std::u16string Name() { return u"" #managed "[" + number(sizeof(type)) + u"]"; } \
    };
// A structure with the managed name X and 24 bytes is spelled "X[24]", and a pointer to it
// "X[24]*" through the pointer case below.
AMBREL_BRIDGE_STRUCTURES(AMBREL_STRUCTURE_TYPE)
#undef AMBREL_STRUCTURE_TYPE

// The managed half holds SAFEARRAYs and VARIANTs by address: their layout is the automation layer's.
template <> struct CBridgeType<SAFEARRAY*> {
    // A full specialisation wins over the T* one below, which would go on to look for a name of
    // SAFEARRAY itself.
    static std::u16string Name() { return u"nint"; }
};
template <> struct CBridgeType<VARIANT*> {
    static std::u16string Name() { return u"nint"; }
};

// Constness does not cross the bridge; an untyped pointer is a native-sized integer.
template <class T> struct CBridgeType<T*> {
    static std::u16string Name()
    {
        using TPointee = std::remove_cv_t<T>;
        // The void test comes first because CBridgeType<void> exists and would yield "void*". So
        // const void* gives "nint", void** gives "nint*" and const char16_t* gives "char*".
        if constexpr (std::is_void_v<TPointee>)
            return u"nint";
        else
            return CBridgeType<TPointee>::Name() + u"*";
    }
};

template <class TFunction> struct CBridgeSignature;

// Matches plain function pointers only; a noexcept function pointer is a different type and would
// find no definition.
template <class TResult, class... TParameters> struct CBridgeSignature<TResult (*)(TParameters...)> {
    static std::u16string Text()
    {
        // The fold runs left to right, and the empty() test puts a separator before every
        // parameter but the first: int32_t (*)(const char16_t*, int32_t) gives "int(char*, int)".
        std::u16string parameters;
        ((parameters += (parameters.empty() ? u"" : u", ") + CBridgeType<std::remove_cv_t<TParameters>>::Name()), ...);
        return CBridgeType<TResult>::Name() + u"(" + parameters + u")";
    }
};

template <class TField> std::u16string describe(const char16_t* table, const char16_t* name)
{
    return std::u16string(table) + u" " + name + u": " + CBridgeSignature<TField>::Text() + u"\n";
}

std::u16string describeStructure(const char16_t* name, long long size)
{
    return u"structure " + std::u16string(name) + u": " + number(size) + u"\n";
}

std::u16string describeField(const char16_t* structure, const char16_t* field, long long offset, long long size)
{
    return u"field " + std::u16string(structure) + u"." + field + u": " + number(offset) + u" " + number(size) + u"\n";
}

std::u16string describeStructures()
{
    std::u16string text;
// Uses the names TStructure and structure that the block of AMBREL_DESCRIBE_STRUCTURE declares, so
// the two macros must change together. The declval sits inside sizeof and is never evaluated; no
// structure is constructed.
#define AMBREL_DESCRIBE_FIELD(managed, member) \
    text += describeField(structure, u"" #managed, offsetof(TStructure, member), \
        sizeof(std::declval<TStructure&>().member));
#define AMBREL_DESCRIBE_STRUCTURE(managed, type, fields) \
    { \
        using TStructure = type; \
        const char16_t* structure = u"" #managed; \
        text += describeStructure(structure, sizeof(TStructure)); \
        fields(AMBREL_DESCRIBE_FIELD) \
    }
    AMBREL_BRIDGE_STRUCTURES(AMBREL_DESCRIBE_STRUCTURE)
#undef AMBREL_DESCRIBE_FIELD
#undef AMBREL_DESCRIBE_STRUCTURE
    return text;
}

std::u16string describeValue(const char16_t* enumeration, const char16_t* name, int32_t value)
{
    return u"value " + std::u16string(enumeration) + u"." + name + u": " + number(value) + u"\n";
}

std::u16string describeEnumerations()
{
    std::u16string text;
#define AMBREL_DESCRIBE_VALUE(managed, value) text += describeValue(enumeration, u"" #managed, value);
// The braces give each enumeration its own scope, so the variable can be declared again for the
// next one.
#define AMBREL_DESCRIBE_ENUMERATION(managed, values) \
    { \
        const char16_t* enumeration = u"" #managed; \
        values(AMBREL_DESCRIBE_VALUE) \
    }
    AMBREL_BRIDGE_ENUMERATIONS(AMBREL_DESCRIBE_ENUMERATION)
#undef AMBREL_DESCRIBE_VALUE
#undef AMBREL_DESCRIBE_ENUMERATION
    return text;
}

} // namespace

std::u16string BridgeDescription()
{
    std::u16string text = describeStructures() + describeEnumerations();
// Only the name is used from each list entry: decltype reads the signature from the table's field,
// so the text shows what the table really holds.
#define AMBREL_DESCRIBE_NATIVE(result, name, parameters) text += describe<decltype(AmbrelNativeApi::name)>(u"native", u"" #name);
#define AMBREL_DESCRIBE_MANAGED(result, name, parameters) text += describe<decltype(AmbrelManagedApi::name)>(u"managed", u"" #name);
    AMBREL_NATIVE_API(AMBREL_DESCRIBE_NATIVE)
    AMBREL_MANAGED_API(AMBREL_DESCRIBE_MANAGED)
#undef AMBREL_DESCRIBE_NATIVE
#undef AMBREL_DESCRIBE_MANAGED
    return text;
}

} // namespace Ambrel
