/*
 * Decides which type tags a variant may carry by reusing the element size table: a size of 0 means
 * the type cannot be stored in an array or behind a reference.
 */
#include "VarTypes.h"

#include <Automation/Variant.h>

ULONG ElementSizeOf(VARTYPE baseType)
{
    switch (baseType) {
    case VT_I1:
    case VT_UI1:
        return 1;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
        return 2;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_R4:
    case VT_ERROR:
        return 4;
    case VT_I8:
    case VT_UI8:
    case VT_R8:
    case VT_CY:
    case VT_DATE:
    case VT_BSTR:
    case VT_UNKNOWN:
    case VT_DISPATCH:
        return 8;
    case VT_DECIMAL:
        return sizeof(DECIMAL);
    case VT_VARIANT:
        return sizeof(VARIANT);
    default:
        return 0;
    }
}

bool IsValidVariantType(VARTYPE vt)
{
    const VARTYPE baseType = vt & VT_TYPEMASK;
    const VARTYPE flags = vt & ~VT_TYPEMASK;
    if ((flags & ~(VT_ARRAY | VT_BYREF)) != 0) {
        return false;
    }
    // VT_EMPTY and VT_NULL have no size but are valid on their own. A bare VT_VARIANT has a size
    // but is refused, as a variant holds another only by reference or in an array.
    if (flags == 0) {
        return baseType == VT_EMPTY || baseType == VT_NULL || (baseType != VT_VARIANT && ElementSizeOf(baseType) != 0);
    }
    // Arrays and references need a storable element type, VT_VARIANT included.
    return ElementSizeOf(baseType) != 0;
}
