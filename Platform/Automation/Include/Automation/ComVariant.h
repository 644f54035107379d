#pragma once

#include <Automation/Export.h>
#include <Automation/Types.h>
#include <Automation/Variant.h>

#include <cstdint>

struct IDispatch;
struct IUnknown;

// A VARIANT that owns its value. Same size as VARIANT, so arrays of it are VARIANT arrays.
// A copy or conversion that fails leaves VT_ERROR with the failure code in scode.
class AUTOMATION_API CComVariant : public VARIANT {
public:
    CComVariant() noexcept;
    CComVariant(const CComVariant& other);
    CComVariant(CComVariant&& other) noexcept;
    CComVariant(const VARIANT& other);
    CComVariant(bool value) noexcept;
    // VT_I4, or VT_INT / VT_ERROR when `type` says so.
    CComVariant(int32_t value, VARTYPE type = VT_I4) noexcept;
    CComVariant(uint32_t value) noexcept;
    CComVariant(int64_t value) noexcept;
    CComVariant(long long value) noexcept;
    CComVariant(uint64_t value) noexcept;
    CComVariant(unsigned long long value) noexcept;
    CComVariant(double value) noexcept;
    CComVariant(float value) noexcept;
    // VT_BSTR (a null text gives a null BSTR).
    CComVariant(const char16_t* text);
    CComVariant(IDispatch* value) noexcept;
    CComVariant(IUnknown* value) noexcept;
    ~CComVariant();

    CComVariant& operator=(const CComVariant& other);
    CComVariant& operator=(CComVariant&& other) noexcept;
    CComVariant& operator=(const VARIANT& other);
    CComVariant& operator=(bool value);
    CComVariant& operator=(int32_t value);
    CComVariant& operator=(int64_t value);
    CComVariant& operator=(double value);
    CComVariant& operator=(float value);
    CComVariant& operator=(const char16_t* text);
    CComVariant& operator=(IDispatch* value);
    CComVariant& operator=(IUnknown* value);

    HRESULT Clear();
    HRESULT Copy(const VARIANT* src);
    // Clears this and takes over `src`'s value; `src` becomes VT_EMPTY.
    HRESULT Attach(VARIANT* src);
    // Clears `dest` and moves this value into it; this becomes VT_EMPTY.
    HRESULT Detach(VARIANT* dest);

private:
    void takeValueOf(VARIANT& src) noexcept;
};

static_assert(sizeof(CComVariant) == sizeof(VARIANT));
