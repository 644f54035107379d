/*
 * Converts a VARIANT from one type to another. The public entry point copies the source, reading
 * through a reference, and hands it to convert, which settles same-type copies, arrays, empty and
 * null values itself, sends objects to fromObject and the rest to toScalar. Where a number is
 * needed, the value passes through one middle form, filled by numberOf and turned into the target
 * by a function for each family of types. fromObject reads the default member and calls convert
 * again with a greater depth. The result is built apart from the destination, which changes only
 * after the conversion has succeeded.
 */
#include "DateText.h"
#include "DecimalNumber.h"
#include "LocaleFormat.h"
#include "NumberText.h"

#include <Automation/Bstr.h>
#include <Automation/Dispatch.h>
#include <Automation/Unknown.h>
#include <Automation/Variant.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// A default member may return an object whose default member is read in turn, this often.
constexpr int maxValueDepth = 8;

// What stays the same through a whole conversion, nested default members included. `format` refers
// to one of the constants behind LocaleFormatOf, which outlive it.
struct CConversion {
    const CLocaleFormat& format;
    LCID lcid;
    USHORT flags;
};

// A number from any numeric variant or numeric text, with what the source was.
struct CSourceNumber {
    CParsedNumber number;
    bool isBool = false;
    bool fromText = false;
};

bool isIntegerType(VARTYPE vt)
{
    switch (vt) {
    case VT_I1:
    case VT_UI1:
    case VT_I2:
    case VT_UI2:
    case VT_I4:
    case VT_UI4:
    case VT_I8:
    case VT_UI8:
    case VT_INT:
    case VT_UINT:
        return true;
    default:
        return false;
    }
}

bool isScalarTarget(VARTYPE vt)
{
    return isIntegerType(vt) || vt == VT_R4 || vt == VT_R8 || vt == VT_CY || vt == VT_DATE || vt == VT_BSTR || vt == VT_BOOL
        || vt == VT_DECIMAL;
}

// __int128 holds both INT64_MIN and UINT64_MAX, so one type serves for each check. The default
// case is VT_UI8; call it with integer types only.
void rangeOf(VARTYPE vt, __int128& low, __int128& high)
{
    switch (vt) {
    case VT_I1:
        low = INT8_MIN, high = INT8_MAX;
        return;
    case VT_UI1:
        low = 0, high = UINT8_MAX;
        return;
    case VT_I2:
        low = INT16_MIN, high = INT16_MAX;
        return;
    case VT_UI2:
        low = 0, high = UINT16_MAX;
        return;
    case VT_I4:
    case VT_INT:
        low = INT32_MIN, high = INT32_MAX;
        return;
    case VT_UI4:
    case VT_UINT:
        low = 0, high = UINT32_MAX;
        return;
    case VT_I8:
        low = INT64_MIN, high = INT64_MAX;
        return;
    default:
        low = 0, high = UINT64_MAX;
        return;
    }
}

// Relies on `real` being filled beside each decimal, as TextToNumber and numberOf both do.
double realOf(const CParsedNumber& number)
{
    switch (number.kind) {
    case CParsedNumber::TKind::Integer:
        return static_cast<double>(number.integer);
    case CParsedNumber::TKind::Decimal:
    case CParsedNumber::TKind::Real:
        return number.real;
    }
    return 0;
}

std::u16string textOf(BSTR text)
{
    return std::u16string(text, SysStringLen(text));
}

// Ignores blanks around the text and the case of A to Z. `word` itself must be lower case, since
// only the text is folded.
bool sameWord(const std::u16string& text, const char16_t* word)
{
    size_t start = text.find_first_not_of(u" \t");
    size_t end = text.find_last_not_of(u" \t");
    if (start == std::u16string::npos) {
        return false;
    }
    const size_t length = end - start + 1;
    if (length != std::char_traits<char16_t>::length(word)) {
        return false;
    }
    for (size_t i = 0; i < length; ++i) {
        char16_t c = text[start + i];
        c = c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
        if (c != word[i]) {
            return false;
        }
    }
    return true;
}

// The number a scalar variant holds; false when it holds none (text that is no number).
HRESULT numberOf(const VARIANT& src, const CConversion& conversion, CSourceNumber& source)
{
    CParsedNumber& number = source.number;
    number.kind = CParsedNumber::TKind::Integer;
    switch (src.vt) {
    case VT_EMPTY:
        number.integer = 0;
        return S_OK;
    case VT_BOOL:
        source.isBool = true;
        // Any nonzero boolVal counts as true and becomes -1, the value of VARIANT_TRUE.
        number.integer = src.boolVal != VARIANT_FALSE ? -1 : 0;
        return S_OK;
    case VT_I1:
        number.integer = src.cVal;
        return S_OK;
    case VT_UI1:
        number.integer = src.bVal;
        return S_OK;
    case VT_I2:
        number.integer = src.iVal;
        return S_OK;
    case VT_UI2:
        number.integer = src.uiVal;
        return S_OK;
    case VT_I4:
    case VT_INT:
        number.integer = src.lVal;
        return S_OK;
    case VT_UI4:
    case VT_UINT:
        number.integer = src.ulVal;
        return S_OK;
    case VT_I8:
        number.integer = src.llVal;
        return S_OK;
    case VT_UI8:
        number.integer = src.ullVal;
        return S_OK;
    case VT_R4:
        number.kind = CParsedNumber::TKind::Real;
        number.real = src.fltVal;
        return S_OK;
    case VT_R8:
    case VT_DATE:
        number.kind = CParsedNumber::TKind::Real;
        number.real = src.dblVal;
        return S_OK;
    // Currency counts ten-thousandths in an integer: 12345 becomes magnitude 12345 with scale 4,
    // which is 1.2345.
    case VT_CY:
        number.kind = CParsedNumber::TKind::Decimal;
        CDecimalNumber::FromInteger(src.cyVal.int64, number.decimal);
        number.decimal.scale = 4;
        number.real = number.decimal.ToDouble();
        return S_OK;
    case VT_DECIMAL:
        number.kind = CParsedNumber::TKind::Decimal;
        if (!CDecimalNumber::FromDecimal(src.decVal, number.decimal)) {
            return E_INVALIDARG;
        }
        number.real = number.decimal.ToDouble();
        return S_OK;
    case VT_BSTR: {
        source.fromText = true;
        const std::u16string text = textOf(src.bstrVal);
        // The words are tried before the number parser, which would refuse them. They set isBool
        // as VT_BOOL does, so both reach integer targets alike.
        if (sameWord(text, u"true") || sameWord(text, u"false")) {
            source.isBool = true;
            number.integer = sameWord(text, u"true") ? -1 : 0;
            return S_OK;
        }
        return TextToNumber(text, conversion.format, number) ? S_OK : DISP_E_TYPEMISMATCH;
    }
    default:
        return DISP_E_TYPEMISMATCH;
    }
}

HRESULT toInteger(const CSourceNumber& source, VARTYPE vt, VARIANT& out)
{
    __int128 low;
    __int128 high;
    rangeOf(vt, low, high);
    const CParsedNumber& number = source.number;
    __int128 value = 0;
    if (source.isBool) {
        // True is all bits set in every width.
        value = number.integer == 0 ? 0 : (low < 0 ? -1 : high);
    } else if (number.kind == CParsedNumber::TKind::Integer) {
        value = number.integer;
    } else if (number.kind == CParsedNumber::TKind::Decimal) {
        value = number.decimal.ToInteger();
    } else {
        // Infinities and NaN have no integer value, and casting them is undefined.
        if (!std::isfinite(number.real)) {
            return DISP_E_OVERFLOW;
        }
        // Rounds by the current mode, by default half to even: 2.5 gives 2 and 3.5 gives 4.
        const long double rounded = std::nearbyint(static_cast<long double>(number.real));
        // Tested before the cast, as a value outside __int128 must not reach it. Where long double
        // is too narrow for the limits, the integer check below decides.
        if (rounded < static_cast<long double>(low) || rounded > static_cast<long double>(high)) {
            return DISP_E_OVERFLOW;
        }
        value = static_cast<__int128>(rounded);
    }
    if (value < low || value > high) {
        return DISP_E_OVERFLOW;
    }
    // Set only once the value fits, so on failure `out` is still VT_EMPTY and frees as nothing.
    out.vt = vt;
    switch (vt) {
    case VT_I1:
        out.cVal = static_cast<CHAR>(value);
        break;
    case VT_UI1:
        out.bVal = static_cast<BYTE>(value);
        break;
    case VT_I2:
        out.iVal = static_cast<SHORT>(value);
        break;
    case VT_UI2:
        out.uiVal = static_cast<USHORT>(value);
        break;
    case VT_I4:
    case VT_INT:
        out.lVal = static_cast<LONG>(value);
        break;
    case VT_UI4:
    case VT_UINT:
        out.ulVal = static_cast<ULONG>(value);
        break;
    case VT_I8:
        out.llVal = static_cast<LONGLONG>(value);
        break;
    default:
        out.ullVal = static_cast<ULONGLONG>(value);
        break;
    }
    return S_OK;
}

HRESULT toCurrency(const CSourceNumber& source, VARIANT& out)
{
    const CParsedNumber& number = source.number;
    __int128 units;
    if (number.kind == CParsedNumber::TKind::Real) {
        if (!std::isfinite(number.real)) {
            return DISP_E_OVERFLOW;
        }
        // Currency holds four decimals: 1.5 becomes 15000 units.
        const long double scaled = std::nearbyint(static_cast<long double>(number.real) * 10000.0L);
        // A coarse bound just beyond the 64-bit limits, about 9.22e18, keeps the cast defined; the
        // exact test follows after both branches.
        if (scaled < -9.3e18L || scaled > 9.3e18L) {
            return DISP_E_OVERFLOW;
        }
        units = static_cast<__int128>(scaled);
    } else {
        CDecimalNumber decimal;
        if (number.kind == CParsedNumber::TKind::Integer) {
            if (!CDecimalNumber::FromInteger(number.integer, decimal)) {
                return DISP_E_OVERFLOW;
            }
        } else {
            decimal = number.decimal;
        }
        // Once the scale is 4 the magnitude counts ten-thousandths: 2.5, held as 25 with scale 1,
        // becomes 25000.
        if (!decimal.Rescale(4)) {
            return DISP_E_OVERFLOW;
        }
        units = decimal.negative ? -static_cast<__int128>(decimal.magnitude) : static_cast<__int128>(decimal.magnitude);
    }
    if (units < INT64_MIN || units > INT64_MAX) {
        return DISP_E_OVERFLOW;
    }
    out.vt = VT_CY;
    out.cyVal.int64 = static_cast<LONGLONG>(units);
    return S_OK;
}

HRESULT toDecimal(const CSourceNumber& source, VARIANT& out)
{
    const CParsedNumber& number = source.number;
    CDecimalNumber decimal;
    // The decimal case uses the comma operator to copy the value and yield true. The other two
    // report whether the number fits a decimal.
    const bool fits = number.kind == CParsedNumber::TKind::Integer ? CDecimalNumber::FromInteger(number.integer, decimal)
        : number.kind == CParsedNumber::TKind::Decimal                ? (decimal = number.decimal, true)
                                                                      : CDecimalNumber::FromDouble(number.real, decimal);
    if (!fits) {
        return DISP_E_OVERFLOW;
    }
    // decVal overlays vt: set the value first.
    out.decVal = decimal.ToDecimal();
    out.vt = VT_DECIMAL;
    return S_OK;
}

HRESULT toReal(const CSourceNumber& source, VARTYPE vt, VARIANT& out)
{
    const double value = realOf(source.number);
    // Text such as 1e999 makes strtod return infinity and is an overflow. An infinity that came
    // from a VT_R4 or VT_R8 passes on to a real target.
    if (source.fromText && std::isinf(value)) {
        return DISP_E_OVERFLOW;
    }
    if (vt == VT_R4) {
        // Only finite values can overflow here; infinities and NaN have float forms of their own.
        if (std::isfinite(value) && std::fabs(value) > FLT_MAX) {
            return DISP_E_OVERFLOW;
        }
        out.vt = VT_R4;
        out.fltVal = static_cast<float>(value);
        return S_OK;
    }
    // Written as a negated test so that NaN, which fails each comparison, is refused too.
    if (vt == VT_DATE && !(value >= MinimumDate && value < MaximumDate)) {
        return DISP_E_OVERFLOW;
    }
    out.vt = vt;
    out.dblVal = value;
    return S_OK;
}

HRESULT setText(const std::u16string& text, VARIANT& out)
{
    out.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    if (out.bstrVal == nullptr) {
        return E_OUTOFMEMORY;
    }
    // The type is set after the allocation, so a failure leaves a VT_EMPTY variant.
    out.vt = VT_BSTR;
    return S_OK;
}

HRESULT toText(const VARIANT& src, const CConversion& conversion, VARIANT& out)
{
    const CLocaleFormat& format = conversion.format;
    switch (src.vt) {
    case VT_EMPTY:
        return setText(u"", out);
    case VT_BOOL:
        if ((conversion.flags & (VARIANT_ALPHABOOL | VARIANT_LOCALBOOL)) != 0) {
            return setText(src.boolVal != VARIANT_FALSE ? u"True" : u"False", out);
        }
        return setText(src.boolVal != VARIANT_FALSE ? u"-1" : u"0", out);
    case VT_R4:
        // With 7 digits 0.1f is written as 0.1; more would show the error of the float, as in
        // 0.100000001.
        return setText(RealToText(src.fltVal, 7, format), out);
    case VT_R8:
        return setText(RealToText(src.dblVal, 15, format), out);
    case VT_DATE:
        if (!(src.date >= MinimumDate && src.date < MaximumDate)) {
            return DISP_E_OVERFLOW;
        }
        return setText(DateToText(src.date, format), out);
    default:
        break;
    }
    // Integers, currency and decimals remain. The number is never a double, as those sources were
    // handled above, and text to text is a plain copy in convert.
    CSourceNumber source;
    const HRESULT hr = numberOf(src, conversion, source);
    if (FAILED(hr)) {
        return hr;
    }
    if (source.number.kind == CParsedNumber::TKind::Decimal) {
        return setText(source.number.decimal.ToText(format.decimalSeparator), out);
    }
    return setText(IntegerToText(source.number.integer), out);
}

HRESULT toScalar(const VARIANT& src, const CConversion& conversion, VARTYPE vt, VARIANT& out)
{
    if (vt == VT_BSTR) {
        return toText(src, conversion, out);
    }
    // Text becomes a date through the date parser, so a source that reaches toReal for VT_DATE is
    // not text.
    if (vt == VT_DATE && src.vt == VT_BSTR) {
        DATE date;
        if (!TextToDate(textOf(src.bstrVal), conversion.format, date)) {
            return DISP_E_TYPEMISMATCH;
        }
        out.vt = VT_DATE;
        out.date = date;
        return S_OK;
    }
    CSourceNumber source;
    const HRESULT hr = numberOf(src, conversion, source);
    if (FAILED(hr)) {
        return hr;
    }
    if (vt == VT_BOOL) {
        out.vt = VT_BOOL;
        // The exact magnitude is tested beside the double, so a nonzero decimal is true whatever
        // `real` holds. NaN is unequal to 0 and so true as well.
        out.boolVal = realOf(source.number) != 0 || (source.number.kind == CParsedNumber::TKind::Decimal && source.number.decimal.magnitude != 0)
            ? VARIANT_TRUE
            : VARIANT_FALSE;
        return S_OK;
    }
    if (isIntegerType(vt)) {
        return toInteger(source, vt, out);
    }
    if (vt == VT_CY) {
        return toCurrency(source, out);
    }
    if (vt == VT_DECIMAL) {
        return toDecimal(source, out);
    }
    return toReal(source, vt, out);
}

HRESULT convert(const VARIANT& src, const CConversion& conversion, VARTYPE vt, VARIANT& out, int depth);

// An object converts to a value through its default member.
HRESULT fromObject(const VARIANT& src, const CConversion& conversion, VARTYPE vt, VARIANT& out, int depth)
{
    IUnknown* object = src.vt == VT_DISPATCH ? src.pdispVal : src.punkVal;
    if (vt == VT_UNKNOWN || vt == VT_DISPATCH) {
        out.vt = vt;
        out.punkVal = nullptr;
        if (object == nullptr) {
            return S_OK;
        }
        if (vt == VT_UNKNOWN) {
            // The result needs its own reference, since the caller clears the source after the
            // conversion.
            object->AddRef();
            out.punkVal = object;
            return S_OK;
        }
        return object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&out.pdispVal)) == S_OK ? S_OK
                                                                                                          : DISP_E_TYPEMISMATCH;
    }
    // Depth starts at 0 and grows by one with each default member, so eight are read and a ninth
    // is refused. This ends the chain when an object returns itself.
    if (!isScalarTarget(vt) || object == nullptr || (conversion.flags & VARIANT_NOVALUEPROP) != 0 || depth >= maxValueDepth) {
        return DISP_E_TYPEMISMATCH;
    }
    IDispatch* dispatch = nullptr;
    if (object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)) != S_OK || dispatch == nullptr) {
        return DISP_E_TYPEMISMATCH;
    }
    DISPPARAMS noArguments = { nullptr, nullptr, 0, 0 };
    VARIANT value;
    VariantInit(&value);
    // Both flags are passed, as a default member may be a property or a method without arguments.
    // A failure inside it is reported as a type mismatch.
    HRESULT hr = dispatch->Invoke(DISPID_VALUE, IID_NULL, conversion.lcid, DISPATCH_PROPERTYGET | DISPATCH_METHOD,
        &noArguments, &value, nullptr, nullptr);
    dispatch->Release();
    if (FAILED(hr)) {
        return DISP_E_TYPEMISMATCH;
    }
    // `out` gets its own copy, so the value read is cleared whether or not the conversion works.
    hr = convert(value, conversion, vt, out, depth + 1);
    VariantClear(&value);
    return hr;
}

// Converts a value (not VT_BYREF) into `out`, which holds nothing yet.
HRESULT convert(const VARIANT& src, const CConversion& conversion, VARTYPE vt, VARIANT& out, int depth)
{
    VariantInit(&out);
    // Comes before the array test so that an array can be copied to its own type. VT_VARIANT as
    // target means any type will do and keeps the source's.
    if (src.vt == vt || vt == VT_VARIANT) {
        return VariantCopy(&out, &src);
    }
    if ((src.vt & VT_ARRAY) != 0 || (vt & VT_ARRAY) != 0) {
        return DISP_E_TYPEMISMATCH;
    }
    if (vt == VT_EMPTY) {
        return S_OK;
    }
    if (vt == VT_NULL) {
        if (src.vt != VT_EMPTY) {
            return DISP_E_TYPEMISMATCH;
        }
        out.vt = VT_NULL;
        return S_OK;
    }
    // Objects come before the test for object targets, which then only has to turn an empty value
    // into a null object.
    if (src.vt == VT_DISPATCH || src.vt == VT_UNKNOWN) {
        return fromObject(src, conversion, vt, out, depth);
    }
    if (vt == VT_DISPATCH || vt == VT_UNKNOWN) {
        if (src.vt != VT_EMPTY) {
            return DISP_E_TYPEMISMATCH;
        }
        out.vt = vt;
        out.punkVal = nullptr;
        return S_OK;
    }
    if (src.vt == VT_NULL || src.vt == VT_ERROR || vt == VT_ERROR) {
        return DISP_E_TYPEMISMATCH;
    }
    return toScalar(src, conversion, vt, out);
}

bool isValidTarget(VARTYPE vt)
{
    // Bits beyond the type and VT_ARRAY, such as VT_BYREF, make a target invalid. Empty and null
    // are valid targets but not element types.
    if ((vt & ~(VT_ARRAY | VT_TYPEMASK)) != 0) {
        return false;
    }
    const VARTYPE base = vt & VT_TYPEMASK;
    if ((vt & VT_ARRAY) != 0) {
        return base != VT_EMPTY && base != VT_NULL && (isScalarTarget(base) || base == VT_DISPATCH || base == VT_UNKNOWN
                   || base == VT_ERROR || base == VT_VARIANT);
    }
    return isScalarTarget(base) || base == VT_EMPTY || base == VT_NULL || base == VT_DISPATCH || base == VT_UNKNOWN
        || base == VT_ERROR || base == VT_VARIANT;
}

} // namespace

HRESULT VariantChangeTypeEx(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, LCID lcid, USHORT wFlags, VARTYPE vt)
{
    if (pvargDest == nullptr || pvarSrc == nullptr) {
        return E_INVALIDARG;
    }
    if (!isValidTarget(vt)) {
        return DISP_E_BADVARTYPE;
    }
    // A reference is read through; the copy also keeps the source alive when it is the destination.
    VARIANT source;
    VariantInit(&source);
    HRESULT hr = VariantCopyInd(&source, pvarSrc);
    if (FAILED(hr)) {
        return hr;
    }
    const CConversion conversion { LocaleFormatOf(lcid), lcid, wFlags };
    VARIANT result;
    hr = convert(source, conversion, vt, result, 0);
    VariantClear(&source);
    if (FAILED(hr)) {
        VariantClear(&result);
        return hr;
    }
    // May fail, as for a destination holding a locked array; the result is then freed, since
    // nothing else owns it.
    hr = VariantClear(pvargDest);
    if (FAILED(hr)) {
        VariantClear(&result);
        return hr;
    }
    // A bitwise move: the destination takes over the result's BSTR, array or interface, so
    // `result` must not be cleared after this.
    std::memcpy(pvargDest, &result, sizeof(VARIANT));
    return S_OK;
}

HRESULT VariantChangeType(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, USHORT wFlags, VARTYPE vt)
{
    // LOCALE_USER_DEFAULT matches no language in the format table, so text is read and written
    // with the invariant conventions.
    return VariantChangeTypeEx(pvargDest, pvarSrc, LOCALE_USER_DEFAULT, wFlags, vt);
}
