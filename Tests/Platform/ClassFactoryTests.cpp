/*
 * Checks that objects can be created by a registered name and that the name stops working once its
 * registration ends. Registrations are global, so the tests end them through a scoped registrar or
 * an explicit unregister call; a leftover would be visible to later tests. Failed creation is
 * observed as text through messageOfCreate.
 */
#include "InternalErrorRecorder.h"
#include "UnicodeStringPrinter.h"

#include <Kovra/ClassFactory.h>
#include <Kovra/Exception.h>

#include <gtest/gtest.h>

using Kovra::CPtr;
using Kovra::CUnicodeString;
using Kovra::IObject;

namespace {

class CWidget : public IObject { };
class CGadget : public IObject { };

CPtr<IObject> createWidget()
{
    return new CWidget();
}

CPtr<IObject> createGadget()
{
    return new CGadget();
}

CUnicodeString messageOfCreate(const CUnicodeString& className)
{
    try {
        Kovra::CreateObject(className);
    } catch (Kovra::CException* e) {
        const CUnicodeString message = e->MessageText();
        // Exceptions are thrown as pointers, so the catcher must end them with Delete. The text is
        // taken first because the object is gone afterwards.
        e->Delete();
        return message;
    }
    return u"no exception";
}

} // namespace

TEST(ClassFactoryTests, RegisteredClassIsCreatedUntilUnregistered)
{
    {
        Kovra::CSingletonClassRegistrar<CWidget> registrar(u"Widget", createWidget);
        CPtr<IObject> widget = Kovra::CreateObject(u"Widget");
        ASSERT_FALSE(widget.IsNull());
        EXPECT_NE(nullptr, dynamic_cast<CWidget*>(widget.Ptr()));
        // A count of 1 means that neither the factory nor createWidget kept a reference of its
        // own.
        EXPECT_EQ(1, widget->RefCount());
    }
    EXPECT_EQ(CUnicodeString(u"No class is registered under the name \"Widget\"."), messageOfCreate(u"Widget"));
}

TEST(ClassFactoryTests, UnregisterRemovesEveryNameOfTheType)
{
    Kovra::RegisterCreateObjectFunction(createWidget, typeid(CWidget), u"WidgetA");
    Kovra::RegisterCreateObjectFunction(createWidget, typeid(CWidget), u"WidgetB");
    // Serves as the control: removal goes by type, so both widget names vanish and this one stays.
    Kovra::CSingletonClassRegistrar<CGadget> gadget(u"Gadget", createGadget);

    Kovra::UnregisterCreateObjectFunction(typeid(CWidget));

    EXPECT_NE(-1, messageOfCreate(u"WidgetA").Find(u"No class"));
    EXPECT_NE(-1, messageOfCreate(u"WidgetB").Find(u"No class"));
    EXPECT_NE(nullptr, dynamic_cast<CGadget*>(Kovra::CreateObject(u"Gadget").Ptr()));
}

TEST(ClassFactoryTests, NameTakenByAnotherTypeReportsInternalErrorAndKeepsTheFirst)
{
    CInternalErrorRecorder recorder;
    Kovra::CSingletonClassRegistrar<CWidget> widget(u"Thing", createWidget);
    Kovra::CSingletonClassRegistrar<CGadget> gadget(u"Thing", createGadget);

    // The clash is reported once, and the name still creates the type that took it first.
    EXPECT_EQ(1u, CInternalErrorRecorder::Reports().size());
    EXPECT_NE(nullptr, dynamic_cast<CWidget*>(Kovra::CreateObject(u"Thing").Ptr()));
}
