#pragma once

#include <Automation/Export.h>
#include <Automation/Types.h>
#include <Automation/Variant.h>

#include <cstdint>
#include <type_traits>
#include <utility>

struct IDispatch;
struct IUnknown;
struct SAFEARRAY;

// A VARIANT that owns its value. Same size as VARIANT, so arrays of it are VARIANT arrays.
// A copy or conversion that fails leaves VT_ERROR with the failure code in scode.
class AUTOMATION_API CComVariant : public VARIANT {
public:
    CComVariant() noexcept;
    CComVariant(const CComVariant& other);
    CComVariant(CComVariant&& other) noexcept;
    CComVariant(const VARIANT& other);
    CComVariant(bool value) noexcept;
    // VT_I1.
    CComVariant(char value) noexcept;
    CComVariant(signed char value) noexcept;
    // VT_UI1.
    CComVariant(unsigned char value) noexcept;
    // VT_I2.
    CComVariant(short value) noexcept;
    // VT_UI2.
    CComVariant(unsigned short value) noexcept;
    // VT_I4, or VT_INT / VT_ERROR when `type` says so; another type gives VT_ERROR with E_INVALIDARG.
    CComVariant(int32_t value, VARTYPE type = VT_I4) noexcept;
    // VT_UI4, or VT_UINT.
    CComVariant(uint32_t value, VARTYPE type = VT_UI4) noexcept;
    CComVariant(int64_t value) noexcept;
    CComVariant(long long value) noexcept;
    CComVariant(uint64_t value) noexcept;
    CComVariant(unsigned long long value) noexcept;
    // VT_R8, or VT_DATE (a DATE is a double, so a date is CComVariant(date, VT_DATE)).
    CComVariant(double value, VARTYPE type = VT_R8) noexcept;
    CComVariant(float value) noexcept;
    CComVariant(const CY& value) noexcept;
    CComVariant(const DECIMAL& value) noexcept;
    // VT_BSTR (a null text gives a null BSTR).
    CComVariant(const char16_t* text);
    // VT_BSTR from UTF-8 text.
    CComVariant(const char* text);
    CComVariant(IDispatch* value) noexcept;
    CComVariant(IUnknown* value) noexcept;
    // VT_ARRAY with the array's element type, holding a copy; a null array gives VT_EMPTY.
    CComVariant(const SAFEARRAY* value);
    ~CComVariant();

    CComVariant& operator=(const CComVariant& other);
    CComVariant& operator=(CComVariant&& other) noexcept;
    CComVariant& operator=(const VARIANT& other);
    // Any value a constructor takes, as that constructor makes it.
    template <class T>
        requires(!std::is_base_of_v<VARIANT, std::remove_cvref_t<T>> && std::is_constructible_v<CComVariant, T &&>)
    CComVariant& operator=(T&& value)
    {
        return *this = CComVariant(std::forward<T>(value));
    }

    HRESULT Clear();
    HRESULT Copy(const VARIANT* src);
    // Clears this and takes over `src`'s value; `src` becomes VT_EMPTY.
    HRESULT Attach(VARIANT* src);
    // Clears `dest` and moves this value into it; this becomes VT_EMPTY.
    HRESULT Detach(VARIANT* dest);
    // Converts this value (or a copy of `src`) to `type` with VariantChangeType; on failure this is unchanged.
    HRESULT ChangeType(VARTYPE type, const VARIANT* src = nullptr);

private:
    void takeValueOf(VARIANT& src) noexcept;
};

static_assert(sizeof(CComVariant) == sizeof(VARIANT));
