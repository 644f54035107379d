/*
 * Fetches one argument of an IDispatch call by position and converts it to the requested type.
 * argumentIndex maps the position to an index in rgvarg, and that same index goes to `puArgErr` on
 * a type mismatch or overflow.
 */
#include <Automation/Dispatch.h>
#include <Automation/Variant.h>

namespace {

// The index in rgvarg of the argument, or -1: named arguments come first, positional ones after them in
// reverse order.
int64_t argumentIndex(const DISPPARAMS& params, UINT position)
{
    for (UINT i = 0; i < params.cNamedArgs && params.rgdispidNamedArgs != nullptr; ++i) {
        if (params.rgdispidNamedArgs[i] == static_cast<DISPID>(position)) {
            return i;
        }
    }
    // Cannot wrap around, because DispGetParam has already refused more named arguments than
    // arguments.
    const UINT positional = params.cArgs - params.cNamedArgs;
    // With three positional arguments, position 0 is index 2 and position 2 is index 0.
    return position < positional ? static_cast<int64_t>(params.cArgs) - 1 - position : -1;
}

} // namespace

HRESULT DispGetParam(DISPPARAMS* pdispparams, UINT position, VARTYPE vtTarg, VARIANT* pvarResult, UINT* puArgErr)
{
    if (pdispparams == nullptr || pvarResult == nullptr || pdispparams->cNamedArgs > pdispparams->cArgs
        || (pdispparams->cArgs > 0 && pdispparams->rgvarg == nullptr)) {
        return E_INVALIDARG;
    }
    // Initializes without clearing, so the caller must release any earlier value.
    VariantInit(pvarResult);
    const int64_t index = argumentIndex(*pdispparams, position);
    if (index < 0) {
        return DISP_E_PARAMNOTFOUND;
    }
    const HRESULT hr = VariantChangeType(pvarResult, &pdispparams->rgvarg[index], 0, vtTarg);
    if (FAILED(hr) && puArgErr != nullptr && (hr == DISP_E_TYPEMISMATCH || hr == DISP_E_OVERFLOW)) {
        *puArgErr = static_cast<UINT>(index);
    }
    return hr;
}
