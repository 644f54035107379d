// A host object that keeps what scripts hand it and hands back what a test prepared, so a test checks every
// value on the host side: its VARTYPE, shape and content, and calls the script objects it received.
#pragma once

#include <string>
#include <vector>

#include <Automation/Automation.h>

namespace AmbrelTests {

// Keep(values...) stores copies; Give() returns the next of `given`; Item is a property whose puts are recorded;
// Cell(row, column) a property with two arguments over `cells`.
class CValueCatcher : public CDispatchObject {
public:
    // References held by others than the test, which holds the first one.
    ULONG References() const { return ReferenceCount() - 1; }

    std::vector<CComVariant> kept;
    std::vector<CComVariant> given;
    size_t nextGiven = 0;
    CComVariant item;
    // "put" or "putref", one per put of Item or Cell.
    std::vector<std::string> puts;
    std::u16string cells[4][4];

protected:
    const CDispatchTable& DispatchTable() const override;
    // Owned by the test: an extra Release shows in the count instead of deleting it.
    void FinalRelease() noexcept override { }

private:
    std::u16string& cell(int32_t row, int32_t column);
};

// One call of the host into an object it holds: the HRESULT, the result and the EXCEPINFO's texts.
struct CHostCall {
    HRESULT hr = S_OK;
    CComVariant result;
    std::u16string source;
    std::u16string description;
    SCODE scode = 0;
    UINT argumentError = ~0u;
};

// Resolves `name` (DISPID_VALUE when empty) and invokes it with `arguments` in natural order; a put passes the
// last one as the value.
CHostCall CallMember(IDispatch* object, const std::u16string& name, WORD flags, std::vector<CComVariant> arguments = {});

} // namespace AmbrelTests
