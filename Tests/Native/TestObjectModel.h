// A host's object model on IDispatch: an application, its collection of documents and their enumerator. Every
// Invoke is logged with its flags and the VARTYPEs of its arguments, so a test sees each call a script made.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include <Automation/Automation.h>

namespace AmbrelTests {

class CObjectModel;

// Reference counted for observation only: the model owns its objects.
class CModelObject : public IDispatch {
public:
    struct CMember {
        const char16_t* name;
        DISPID id;
    };

    CModelObject(CObjectModel& model, const char* className);
    virtual ~CModelObject() = default;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetTypeInfoCount(UINT* count) override;
    HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
    HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override;
    HRESULT Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
        EXCEPINFO* exception, UINT* argumentError) override;

    // References held by others than the model.
    ULONG References() const { return count.load() - 1; }

protected:
    virtual const std::vector<CMember>& members() const = 0;
    virtual HRESULT invoke(DISPID id, WORD flags, const DISPPARAMS& params, VARIANT* result, EXCEPINFO* exception) = 0;

    CObjectModel& model;

private:
    std::string describe(DISPID id, WORD flags, const DISPPARAMS& params) const;

    const char* className;
    std::atomic<ULONG> count { 1 };
};

class CDocument : public CModelObject {
public:
    enum Member : DISPID { TitleId = 1, PrintId, TryGetTitleId };

    CDocument(CObjectModel& model, const char16_t* title);

    std::u16string title;

protected:
    const std::vector<CMember>& members() const override;
    HRESULT invoke(DISPID id, WORD flags, const DISPPARAMS& params, VARIANT* result, EXCEPINFO* exception) override;
};

class CDocuments : public CModelObject {
public:
    enum Member : DISPID { ItemId = DISPID_VALUE, CountId = 1 };

    explicit CDocuments(CObjectModel& model);

protected:
    const std::vector<CMember>& members() const override;
    HRESULT invoke(DISPID id, WORD flags, const DISPPARAMS& params, VARIANT* result, EXCEPINFO* exception) override;
};

class CApplication : public CModelObject {
public:
    enum Member : DISPID { NameId = 1, DocumentsId, LogId, FailId };

    explicit CApplication(CObjectModel& model);

    std::u16string name = u"App";

protected:
    const std::vector<CMember>& members() const override;
    HRESULT invoke(DISPID id, WORD flags, const DISPPARAMS& params, VARIANT* result, EXCEPINFO* exception) override;
};

class CObjectModel {
public:
    CObjectModel();

    CApplication application;
    CDocuments documents;
    CDocument first;
    CDocument second;

    // "Documents.Count get ()", "App.Log method|get (BYREF|VARIANT)", one per Invoke.
    std::vector<std::string> calls;
    // The texts App.Log received.
    std::vector<std::u16string> output;
    // Enumerators handed out by _NewEnum and not yet released.
    std::atomic<int> liveEnumerators { 0 };

    IEnumVARIANT* NewEnumerator();
    CDocument* Document(int32_t index);
};

} // namespace AmbrelTests
