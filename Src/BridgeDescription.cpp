/*
 * Spells out both bridge tables as text, deriving each signature from the C++ types at compile
 * time. The X-macro lists drive one describe call per entry; describe takes the field's function
 * pointer type apart through CBridgeSignature, which asks CBridgeType for each type's name. The
 * spelling has to match what the managed half expects, since it compares the two.
 */
#include "BridgeDescription.h"

#include <cstdint>
#include <type_traits>

#include "Bridge/Bridge.h"

namespace Ambrel {
namespace {

// Left undefined on purpose of the lookup: a table entry using a type with no specialization does
// not compile, so a new carried type needs its name added here.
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

// Puts the size in the name, so a structure that grows on one side only shows up as a mismatch.
// AmbrelFailure is three pointers, so with 64-bit pointers it reads "Failure[24]".
template <class T> struct CBridgeStruct {
    static std::u16string Name(const char16_t* name) { return name + (u"[" + sizeText() + u"]"); }

private:
    static std::u16string sizeText()
    {
        const std::string digits = std::to_string(sizeof(T));
        // Decimal digits are ASCII, so widening each char gives the right UTF-16 unit.
        return std::u16string(digits.begin(), digits.end());
    }
};

template <> struct CBridgeType<AmbrelFailure> {
    static std::u16string Name() { return CBridgeStruct<AmbrelFailure>::Name(u"Failure"); }
};
template <> struct CBridgeType<AmbrelAssemblyName> {
    static std::u16string Name() { return CBridgeStruct<AmbrelAssemblyName>::Name(u"AssemblyName"); }
};
template <> struct CBridgeType<AmbrelCompileRequest> {
    static std::u16string Name() { return CBridgeStruct<AmbrelCompileRequest>::Name(u"CompileRequest"); }
};
template <> struct CBridgeType<SAFEARRAYBOUND> {
    static std::u16string Name() { return CBridgeStruct<SAFEARRAYBOUND>::Name(u"SafeArrayBound"); }
};
// The managed half holds SAFEARRAYs and VARIANTs by address: their layout is the automation layer's.
template <> struct CBridgeType<SAFEARRAY*> {
    // This full specialization wins over the general pointer one below, which would look for a
    // name for SAFEARRAY itself and find none.
    static std::u16string Name() { return u"nint"; }
};
template <> struct CBridgeType<VARIANT*> {
    static std::u16string Name() { return u"nint"; }
};

// Constness does not cross the bridge; an untyped pointer is a native-sized integer.
template <class T> struct CBridgeType<T*> {
    // Peels one pointer level per step, so void** becomes "nint*" and const char16_t* becomes
    // "char*".
    static std::u16string Name()
    {
        using TPointee = std::remove_cv_t<T>;
        if constexpr (std::is_void_v<TPointee>)
            return u"nint";
        else
            return CBridgeType<TPointee>::Name() + u"*";
    }
};

template <class TFunction> struct CBridgeSignature;

// Matches a pointer to function and splits it into result and parameters.
template <class TResult, class... TParameters> struct CBridgeSignature<TResult (*)(TParameters...)> {
    static std::u16string Text()
    {
        // The fold runs left to right and adds a comma only once text is present, so an entry
        // without parameters gives "int()".
        std::u16string parameters;
        ((parameters += (parameters.empty() ? u"" : u", ") + CBridgeType<std::remove_cv_t<TParameters>>::Name()), ...);
        return CBridgeType<TResult>::Name() + u"(" + parameters + u")";
    }
};

template <class TField> std::u16string describe(const char16_t* table, const char16_t* name)
{
    // For setString the line is "native setString: void(nint, char*, int)".
    return std::u16string(table) + u" " + name + u": " + CBridgeSignature<TField>::Text() + u"\n";
}

} // namespace

std::u16string BridgeDescription()
{
    std::u16string text;
// decltype reads the type from the generated struct field, not from the macro arguments. The empty
// u"" joined to #name makes the stringized name a char16_t literal.
#define AMBREL_DESCRIBE_NATIVE(result, name, parameters) text += describe<decltype(AmbrelNativeApi::name)>(u"native", u"" #name);
#define AMBREL_DESCRIBE_MANAGED(result, name, parameters) text += describe<decltype(AmbrelManagedApi::name)>(u"managed", u"" #name);
    AMBREL_NATIVE_API(AMBREL_DESCRIBE_NATIVE)
    AMBREL_MANAGED_API(AMBREL_DESCRIBE_MANAGED)
#undef AMBREL_DESCRIBE_NATIVE
#undef AMBREL_DESCRIBE_MANAGED
    return text;
}

} // namespace Ambrel
