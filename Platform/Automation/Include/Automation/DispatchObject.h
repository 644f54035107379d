#pragma once

// A base for host objects: IDispatch from a table of members whose handlers take and return C++ values.
//
//   class CCounter final : public CDispatchObject {
//   public:
//       int32_t value = 0;
//       int32_t Add(int32_t step) { return value += step; }
//   protected:
//       const CDispatchTable& DispatchTable() const override
//       {
//           static const CDispatchTable table {
//               DispMethod(u"Add", &CCounter::Add),
//               DispPropertyGet(u"Value", [](CCounter& self) { return self.value; }),
//               DispPropertyPut(u"Value", [](CCounter& self, int32_t v) { self.value = v; }),
//           };
//           return table;
//       }
//   };
//
// Names match in any letter case. Arguments are checked and converted with VariantChangeType to the
// handler's parameter types; a handler fails the call by throwing (see CDispatchError).

#include <Automation/Bstr.h>
#include <Automation/ComPtr.h>
#include <Automation/ComVariant.h>
#include <Automation/Dispatch.h>
#include <Automation/EnumVariant.h>
#include <Automation/Export.h>
#include <Automation/Types.h>
#include <Automation/Variant.h>
#include <Automation/VariantEnumerator.h>

#include <atomic>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

class CDispatchObject;

// What a handler throws to fail its call. Made from a code alone, the call returns that code
// (DISP_E_BADINDEX, say); from BadArgument, that code with the argument's index in puArgErr (for a handler
// that reads a VARIANT itself); made with a description, the call returns DISP_E_EXCEPTION and fills the
// caller's EXCEPINFO with the description (UTF-8), `scode` and `source`. Any other std::exception
// gives DISP_E_EXCEPTION with its what() and E_FAIL; std::bad_alloc gives E_OUTOFMEMORY.
class AUTOMATION_API CDispatchError : public std::runtime_error {
public:
    explicit CDispatchError(HRESULT result)
        : std::runtime_error("")
        , result(result)
    {
    }
    explicit CDispatchError(const std::string& description, HRESULT scode = E_FAIL, std::u16string source = {})
        : std::runtime_error(description)
        , result(DISP_E_EXCEPTION)
        , scode(scode)
        , source(std::move(source))
    {
    }

    // `index` counts the handler's parameters from 0.
    static CDispatchError BadArgument(UINT index, HRESULT result = DISP_E_TYPEMISMATCH)
    {
        CDispatchError error(result);
        error.argument = index;
        return error;
    }

    HRESULT Result() const noexcept { return result; }
    HRESULT Scode() const noexcept { return scode; }
    const std::u16string& Source() const noexcept { return source; }
    // The parameter the call failed on, or NoArgument.
    UINT Argument() const noexcept { return argument; }

    static constexpr UINT NoArgument = ~0U;

private:
    HRESULT result;
    UINT argument = NoArgument;
    HRESULT scode = S_OK;
    std::u16string source;
};

// The arguments of one call in the order a handler declares them: the first argument first, the
// value of a property put last (rgvarg holds them the other way round).
class CDispatchCall {
public:
    CDispatchCall(const DISPPARAMS& params, UINT* badArgument) noexcept
        : params(params)
        , badArgument(badArgument)
    {
    }

    UINT Count() const noexcept { return params.cArgs; }
    // The argument as the caller passed it; null past the last one.
    VARIANT* Argument(UINT index) const noexcept
    {
        return index < params.cArgs ? &params.rgvarg[params.cArgs - 1 - index] : nullptr;
    }
    // Reports the argument a call failed on through puArgErr (an index into rgvarg).
    void SetBadArgument(UINT index) const noexcept
    {
        if (badArgument != nullptr && index < params.cArgs) {
            *badArgument = params.cArgs - 1 - index;
        }
    }

private:
    const DISPPARAMS& params;
    UINT* badArgument;
};

// One entry of a dispatch table: a name, the DISPATCH_* flags it answers and its handler.
class AUTOMATION_API CDispatchMember {
public:
    using THandler = std::function<HRESULT(CDispatchObject& self, const CDispatchCall& call, VARIANT* result)>;

    CDispatchMember(std::u16string name, WORD flags, THandler handler, DISPID id = DISPID_UNKNOWN);

    // The same member with a fixed DISPID (DISPID_VALUE for a default member); without one the table numbers
    // its members from 1, one number per name.
    CDispatchMember WithId(DISPID fixedId) const;

    const std::u16string& Name() const noexcept { return name; }
    WORD Flags() const noexcept { return flags; }
    DISPID Id() const noexcept { return id; }
    const THandler& Handler() const noexcept { return handler; }

private:
    friend class CDispatchTable;

    std::u16string name;
    WORD flags;
    THandler handler;
    DISPID id;
};

// The members of a class of host objects, usually a function-local static.
class AUTOMATION_API CDispatchTable {
public:
    CDispatchTable(std::initializer_list<CDispatchMember> members);

    // The DISPID of a name in any letter case; DISPID_UNKNOWN when no member has it.
    DISPID IdOf(const OLECHAR* name) const;
    // The member's name, or null.
    const char16_t* NameOf(DISPID id) const;
    // The member a call with these DISPATCH_* flags reaches, or null. A put-ref without a put-ref member
    // goes to the put member.
    const CDispatchMember* Find(DISPID id, WORD flags) const;

private:
    const CDispatchMember* findWith(DISPID id, WORD flags) const;

    std::vector<CDispatchMember> members;
};

// The base of a host object. Answers IUnknown and IDispatch; GetIDsOfNames and Invoke go through the
// table; no type information. The reference count is atomic and starts at 1, the creator's reference;
// the last Release calls FinalRelease, which deletes the object. An object owned otherwise (a member, a
// local) keeps that first reference for its lifetime and overrides FinalRelease to do nothing, so that
// a caller's extra Release cannot delete it.
class AUTOMATION_API CDispatchObject : public IDispatch {
public:
    CDispatchObject(const CDispatchObject&) = delete;
    CDispatchObject& operator=(const CDispatchObject&) = delete;

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetTypeInfoCount(UINT* pctinfo) override;
    HRESULT GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
    // Names after the first are argument names, which members do not take: they give DISPID_UNKNOWN and
    // DISP_E_UNKNOWNNAME.
    HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) override;
    // DISP_E_MEMBERNOTFOUND for an id or flags no member answers, DISP_E_NONAMEDARGS for named arguments
    // other than a put's DISPID_PROPERTYPUT, DISP_E_BADPARAMCOUNT, DISP_E_TYPEMISMATCH or DISP_E_OVERFLOW
    // with puArgErr, DISP_E_EXCEPTION with EXCEPINFO from what the handler threw.
    HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
        VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

    // The current count, for tests and diagnostics.
    ULONG ReferenceCount() const noexcept { return references.load(); }

protected:
    CDispatchObject() noexcept = default;
    virtual ~CDispatchObject();

    virtual const CDispatchTable& DispatchTable() const = 0;
    virtual void FinalRelease() noexcept;

private:
    std::atomic<ULONG> references { 1 };
};

// How a handler's parameters cross: CDispatchValue<T> gives the VARTYPE a parameter of
// type T is converted to and reads it from a variant of that type.
template <class T> struct CDispatchValue;

#define AUTOMATION_DISPATCH_VALUE(type, vartype, field)                                                                \
    template <> struct CDispatchValue<type> {                                                                          \
        static constexpr VARTYPE Type = vartype;                                                                       \
        static type From(const VARIANT& v) { return static_cast<type>(v.field); }                                      \
    };
AUTOMATION_DISPATCH_VALUE(char, VT_I1, cVal)
AUTOMATION_DISPATCH_VALUE(signed char, VT_I1, cVal)
AUTOMATION_DISPATCH_VALUE(unsigned char, VT_UI1, bVal)
AUTOMATION_DISPATCH_VALUE(short, VT_I2, iVal)
AUTOMATION_DISPATCH_VALUE(unsigned short, VT_UI2, uiVal)
AUTOMATION_DISPATCH_VALUE(int, VT_I4, lVal)
AUTOMATION_DISPATCH_VALUE(unsigned int, VT_UI4, ulVal)
AUTOMATION_DISPATCH_VALUE(long, VT_I8, llVal)
AUTOMATION_DISPATCH_VALUE(unsigned long, VT_UI8, ullVal)
AUTOMATION_DISPATCH_VALUE(long long, VT_I8, llVal)
AUTOMATION_DISPATCH_VALUE(unsigned long long, VT_UI8, ullVal)
AUTOMATION_DISPATCH_VALUE(float, VT_R4, fltVal)
AUTOMATION_DISPATCH_VALUE(double, VT_R8, dblVal)
AUTOMATION_DISPATCH_VALUE(CY, VT_CY, cyVal)
AUTOMATION_DISPATCH_VALUE(IDispatch*, VT_DISPATCH, pdispVal)
AUTOMATION_DISPATCH_VALUE(IUnknown*, VT_UNKNOWN, punkVal)
#undef AUTOMATION_DISPATCH_VALUE

template <> struct CDispatchValue<bool> {
    static constexpr VARTYPE Type = VT_BOOL;
    static bool From(const VARIANT& v) { return v.boolVal != VARIANT_FALSE; }
};
template <> struct CDispatchValue<DECIMAL> {
    static constexpr VARTYPE Type = VT_DECIMAL;
    static DECIMAL From(const VARIANT& v) { return v.decVal; }
};
template <> struct CDispatchValue<std::u16string> {
    static constexpr VARTYPE Type = VT_BSTR;
    static std::u16string From(const VARIANT& v) { return std::u16string(v.bstrVal, SysStringLen(v.bstrVal)); }
};
// Any value, a reference read through.
template <> struct CDispatchValue<CComVariant> {
    static constexpr VARTYPE Type = VT_VARIANT;
    static const CComVariant& From(const CComVariant& v) { return v; }
};
template <class I> struct CDispatchValue<CComPtr<I>> {
    static constexpr VARTYPE Type = std::is_base_of_v<IDispatch, I> ? VT_DISPATCH : VT_UNKNOWN;
    static CComPtr<I> From(const VARIANT& v)
    {
        if constexpr (std::is_same_v<I, IDispatch> || std::is_same_v<I, IUnknown>) {
            return CComPtr<I>(static_cast<I*>(v.punkVal));
        } else {
            CComPtr<I> object;
            if (v.punkVal != nullptr) {
                v.punkVal->QueryInterface(CInterfaceId<I>::Get(), reinterpret_cast<void**>(&object));
            }
            return object;
        }
    }
};

namespace DispatchDetail {

// Converts `given` to `type` into `converted`; DISP_E_TYPEMISMATCH, DISP_E_OVERFLOW or another failure.
AUTOMATION_API HRESULT ConvertArgument(const VARIANT& given, VARTYPE type, CComVariant& converted);
// True for an omitted optional argument: absent, or VT_ERROR with DISP_E_PARAMNOTFOUND.
AUTOMATION_API bool IsMissing(const VARIANT* given);
// Moves `value` into the caller's result, which may be null.
AUTOMATION_API HRESULT SetResult(VARIANT* result, CComVariant&& value);
AUTOMATION_API CComVariant TextVariant(const std::u16string& text);

// One handler parameter: reads its argument from the call and gives the value for the handler.
template <class P> class CParameter {
    using TValue = std::remove_cvref_t<P>;

public:
    static constexpr bool Optional = false;
    HRESULT Read(const CDispatchCall& call, UINT index)
    {
        const VARIANT* given = call.Argument(index);
        if (given == nullptr) {
            return DISP_E_BADPARAMCOUNT;
        }
        return ConvertArgument(*given, CDispatchValue<TValue>::Type, converted);
    }
    decltype(auto) Value() const { return CDispatchValue<TValue>::From(converted); }

private:
    CComVariant converted;
};

// VARIANT& (or const VARIANT&): the argument as passed, VT_BYREF included, so a handler can write an out
// argument.
template <> class CParameter<VARIANT&> {
public:
    static constexpr bool Optional = false;
    HRESULT Read(const CDispatchCall& call, UINT index)
    {
        argument = call.Argument(index);
        return argument == nullptr ? DISP_E_BADPARAMCOUNT : S_OK;
    }
    VARIANT& Value() const { return *argument; }

private:
    VARIANT* argument = nullptr;
};
template <> class CParameter<const VARIANT&> : public CParameter<VARIANT&> { };

// std::optional<T>: may be omitted; empty then.
template <class T> struct CIsOptional : std::false_type { };
template <class T> struct CIsOptional<std::optional<T>> : std::true_type { };

template <class P>
    requires CIsOptional<std::remove_cvref_t<P>>::value
class CParameter<P> {
    using TValue = typename std::remove_cvref_t<P>::value_type;

public:
    static constexpr bool Optional = true;
    HRESULT Read(const CDispatchCall& call, UINT index)
    {
        present = !IsMissing(call.Argument(index));
        return present ? inner.Read(call, index) : S_OK;
    }
    std::optional<TValue> Value() const { return present ? std::optional<TValue>(inner.Value()) : std::nullopt; }

private:
    CParameter<TValue> inner;
    bool present = false;
};

template <class I> I* InterfaceOf(const CComPtr<I>& pointer);
template <class T> concept CComPointer = requires(const T& value) { InterfaceOf(value); };

// std::vector<CComVariant>, as the last parameter: every argument from there on, references read through.
template <class P>
    requires std::is_same_v<std::remove_cvref_t<P>, std::vector<CComVariant>>
class CParameter<P> {
public:
    static constexpr bool Optional = true;
    HRESULT Read(const CDispatchCall& call, UINT index)
    {
        for (; index < call.Count(); ++index) {
            const HRESULT hr = VariantCopyInd(&values.emplace_back(), call.Argument(index));
            if (FAILED(hr)) {
                return hr;
            }
        }
        return S_OK;
    }
    const std::vector<CComVariant>& Value() const { return values; }

private:
    std::vector<CComVariant> values;
};

template <class... A> constexpr bool TakesTheRest()
{
    if constexpr (sizeof...(A) == 0) {
        return false;
    } else {
        using TLast = std::remove_cvref_t<std::tuple_element_t<sizeof...(A) - 1, std::tuple<A...>>>;
        return std::is_same_v<TLast, std::vector<CComVariant>>;
    }
}

template <class R> CComVariant ToVariant(R&& value)
{
    using TValue = std::remove_cvref_t<R>;
    if constexpr (std::is_same_v<TValue, std::u16string>) {
        return TextVariant(value);
    } else if constexpr (std::is_same_v<TValue, CComVariant>) {
        return std::forward<R>(value);
    } else if constexpr (std::is_pointer_v<TValue> && std::is_base_of_v<IUnknown, std::remove_pointer_t<TValue>>) {
        // A borrowed pointer: the result takes its own reference.
        using TInterface = std::conditional_t<std::is_base_of_v<IDispatch, std::remove_pointer_t<TValue>>, IDispatch, IUnknown>;
        return CComVariant(static_cast<TInterface*>(value));
    } else if constexpr (CComPointer<TValue>) {
        return ToVariant(value.p);
    } else {
        return CComVariant(std::forward<R>(value));
    }
}

// The enumerator _NewEnum hands out: the handler's own, or one over a copy of the range it returned.
template <class R> CComVariant EnumeratorOf(R&& value)
{
    using TValue = std::remove_cvref_t<R>;
    if constexpr (std::is_pointer_v<TValue>) {
        static_assert(std::is_convertible_v<TValue, IEnumVARIANT*>, "_NewEnum returns a range or an IEnumVARIANT");
        // The handler's reference passes to the caller.
        CComVariant enumerator;
        enumerator.vt = VT_UNKNOWN;
        enumerator.punkVal = static_cast<IEnumVARIANT*>(value);
        return enumerator;
    } else if constexpr (std::is_convertible_v<TValue, IEnumVARIANT*>) {
        return CComVariant(static_cast<IUnknown*>(static_cast<IEnumVARIANT*>(value)));
    } else {
        std::vector<CComVariant> items;
        for (auto&& item : value) {
            items.push_back(ToVariant(item));
        }
        CComPtr<IEnumVARIANT> enumerator = CVariantEnumerator::Create(std::move(items));
        return CComVariant(static_cast<IUnknown*>(enumerator.p));
    }
}

// The object type, parameter types and result type of a handler: a member function, or a callable
// whose first parameter is the object.
template <class T, class R, class... A> struct CSignature {
    using TObject = T;
    using TResult = R;
    using TParameters = std::tuple<A...>;
};

template <class F> struct CCallableSignature;
template <class L, class R, class S, class... A>
struct CCallableSignature<R (L::*)(S&, A...) const> : CSignature<std::remove_const_t<S>, R, A...> { };
template <class L, class R, class S, class... A>
struct CCallableSignature<R (L::*)(S&, A...)> : CSignature<std::remove_const_t<S>, R, A...> { };
template <class L, class R, class S, class... A>
struct CCallableSignature<R (L::*)(S&, A...) const noexcept> : CSignature<std::remove_const_t<S>, R, A...> { };
template <class L, class R, class S, class... A>
struct CCallableSignature<R (L::*)(S&, A...) noexcept> : CSignature<std::remove_const_t<S>, R, A...> { };

template <class F> struct CHandlerSignature : CCallableSignature<decltype(&F::operator())> { };
template <class T, class R, class... A> struct CHandlerSignature<R (T::*)(A...)> : CSignature<T, R, A...> { };
template <class T, class R, class... A> struct CHandlerSignature<R (T::*)(A...) const> : CSignature<T, R, A...> { };
template <class T, class R, class... A> struct CHandlerSignature<R (T::*)(A...) noexcept> : CSignature<T, R, A...> { };
template <class T, class R, class... A>
struct CHandlerSignature<R (T::*)(A...) const noexcept> : CSignature<T, R, A...> { };

// The leading parameters a call must pass: all up to the first optional one.
template <class... A> constexpr UINT RequiredCount()
{
    UINT count = 0;
    bool optionalSeen = false;
    ((optionalSeen = optionalSeen || CParameter<A>::Optional, count += optionalSeen ? 0 : 1), ...);
    return count;
}

template <bool Enumerator, class F, class T, class R, class... A, size_t... I>
CDispatchMember::THandler MakeHandler(F function, std::tuple<A...>*, std::index_sequence<I...>)
{
    return [function](CDispatchObject& self, const CDispatchCall& call, VARIANT* result) -> HRESULT {
        if (call.Count() < RequiredCount<A...>() || (call.Count() > sizeof...(A) && !TakesTheRest<A...>())) {
            return DISP_E_BADPARAMCOUNT;
        }
        std::tuple<CParameter<A>...> parameters;
        HRESULT read = S_OK;
        UINT failed = 0;
        ((SUCCEEDED(read) && ((read = std::get<I>(parameters).Read(call, I)), (failed = I), true)), ...);
        if (FAILED(read)) {
            call.SetBadArgument(failed);
            return read;
        }
        T& object = static_cast<T&>(self);
        if constexpr (std::is_void_v<R>) {
            std::invoke(function, object, std::get<I>(parameters).Value()...);
            return S_OK;
        } else if constexpr (Enumerator) {
            return SetResult(result, EnumeratorOf(std::invoke(function, object, std::get<I>(parameters).Value()...)));
        } else {
            return SetResult(result, ToVariant(std::invoke(function, object, std::get<I>(parameters).Value()...)));
        }
    };
}

template <bool Enumerator = false, class F> CDispatchMember::THandler Handler(F function)
{
    using TSignature = CHandlerSignature<F>;
    using TParameters = typename TSignature::TParameters;
    return MakeHandler<Enumerator, F, typename TSignature::TObject, typename TSignature::TResult>(function,
        static_cast<TParameters*>(nullptr), std::make_index_sequence<std::tuple_size_v<TParameters>>());
}

} // namespace DispatchDetail

// Table entries. `handler` is a member function of the object's class or a callable taking the object
// first; its other parameters are the call's arguments in order, each converted to its type (see
// CDispatchValue): std::optional<T> for one that may be omitted, CComVariant for any value, VARIANT& for
// the argument as passed (by reference included), and last a std::vector<CComVariant> for any number more. A put handler takes the new value last. A result of
// an interface pointer is borrowed: the caller gets its own reference.
template <class F> CDispatchMember DispMethod(std::u16string name, F handler)
{
    return CDispatchMember(std::move(name), DISPATCH_METHOD, DispatchDetail::Handler(handler));
}
template <class F> CDispatchMember DispPropertyGet(std::u16string name, F handler)
{
    return CDispatchMember(std::move(name), DISPATCH_PROPERTYGET, DispatchDetail::Handler(handler));
}
template <class F> CDispatchMember DispPropertyPut(std::u16string name, F handler)
{
    return CDispatchMember(std::move(name), DISPATCH_PROPERTYPUT, DispatchDetail::Handler(handler));
}
template <class F> CDispatchMember DispPropertyPutRef(std::u16string name, F handler)
{
    return CDispatchMember(std::move(name), DISPATCH_PROPERTYPUTREF, DispatchDetail::Handler(handler));
}
// _NewEnum (DISPID_NEWENUM), called as a method or read as a property: the handler returns a range, whose
// elements are copied into a CVariantEnumerator, or an IEnumVARIANT of its own (a CComPtr or a pointer
// whose reference the call takes over).
template <class F> CDispatchMember DispNewEnum(F handler)
{
    return CDispatchMember(u"_NewEnum", DISPATCH_METHOD | DISPATCH_PROPERTYGET,
        DispatchDetail::Handler<true>(handler), DISPID_NEWENUM);
}
