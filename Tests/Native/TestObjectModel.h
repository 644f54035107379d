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
class CModelObject : public CDispatchObject {
public:
    CModelObject(CObjectModel& model, const char* className);

    HRESULT Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
        EXCEPINFO* exception, UINT* argumentError) override;

    // References held by others than the model.
    ULONG References() const { return ReferenceCount() - 1; }

protected:
    CObjectModel& model;

    // Owned by the model: an extra Release shows in the count instead of deleting it.
    void FinalRelease() noexcept override { }

private:
    std::string describe(DISPID id, WORD flags, const DISPPARAMS* params) const;

    const char* className;
};

// Title, Print(copies) and TryGetTitle(out title).
class CDocument : public CModelObject {
public:
    CDocument(CObjectModel& model, const char16_t* title);

    std::u16string title;

protected:
    const CDispatchTable& DispatchTable() const override;
};

// Item(index) as the default member, 1-based; Count; _NewEnum.
class CDocuments : public CModelObject {
public:
    explicit CDocuments(CObjectModel& model);

protected:
    const CDispatchTable& DispatchTable() const override;
};

// Name, Documents, Log(value) and Fail().
class CApplication : public CModelObject {
public:
    explicit CApplication(CObjectModel& model);

    std::u16string name = u"App";

protected:
    const CDispatchTable& DispatchTable() const override;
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
