#pragma once

#include <Automation/ComPtr.h>
#include <Automation/ComVariant.h>
#include <Automation/EnumVariant.h>
#include <Automation/Export.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

// An IEnumVARIANT over a snapshot of values, the kind a collection's _NewEnum returns. Next hands out
// copies (interfaces AddRef'd); clones share the snapshot and keep their own position. The reference
// count is atomic; the last Release deletes the enumerator.
class AUTOMATION_API CVariantEnumerator : public IEnumVARIANT {
public:
    // A new enumerator with one reference, owned by the result.
    static CComPtr<IEnumVARIANT> Create(std::vector<CComVariant> items);

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT Next(ULONG celt, VARIANT* rgVar, ULONG* pCeltFetched) override;
    HRESULT Skip(ULONG celt) override;
    HRESULT Reset() override;
    HRESULT Clone(IEnumVARIANT** ppEnum) override;

protected:
    // With one reference; a derived enumerator is made with new and handed to CComPtr::Attach.
    explicit CVariantEnumerator(std::vector<CComVariant> items);
    virtual ~CVariantEnumerator();

private:
    CVariantEnumerator(std::shared_ptr<const std::vector<CComVariant>> items, size_t position);

    const std::shared_ptr<const std::vector<CComVariant>> items;
    size_t position = 0;
    std::atomic<ULONG> references { 1 };
};
