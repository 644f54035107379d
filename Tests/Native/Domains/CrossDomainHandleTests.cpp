/*
 * Checks how native holders own the ids under which managed objects are stored. SetFrom gives a
 * holder an id of its own for the same object, Reset gives the id up, and Adopt takes over a bare
 * number. nameOf serves as the probe for whether an id is still stored.
 */
#include <gtest/gtest.h>

#include "Domains/CrossDomainHandles.h"
#include "Domains/ManagedObjectsStorage.h"
#include "Runtime/DotNetRuntime.h"
#include "Runtime/ManagedConversion.h"
#include "TestEnvironment.h"

namespace AmbrelTests {
namespace {

// Reads the held domain's name: fails once the id is no longer stored.
std::string nameOf(const CCrossDomainGCHandle& holder)
{
    return Utf8(CallManagedForString(ManagedApi().domainFriendlyName, holder.Id()));
}

struct CrossDomainHandle : testing::Test {
    CCrossDomainPtr<ScriptDomainClass> domain { CManagedObjectStorage::CreateDomain(U("held")) };

    // The id is read at this point because a test may have replaced it through SetFrom.
    void TearDown() override { CallManaged(ManagedApi().unloadDomain, domain.Id()); }
};

TEST_F(CrossDomainHandle, SettingTheSameValueAgainGivesANewIdThatStaysValid)
{
    const int32_t firstId = domain.Id();
    CCrossDomainGCHandle copy;
    copy.SetFrom(domain);
    EXPECT_NE(copy.Id(), firstId);
    // The domain takes a value it already holds, by way of the copy; replacing its id must not
    // cost either holder the object.
    domain.SetFrom(copy);
    EXPECT_NE(domain.Id(), firstId);
    EXPECT_EQ(nameOf(domain), "held");
    EXPECT_EQ(nameOf(copy), "held");
}

TEST_F(CrossDomainHandle, ResetReleasesTheIdAndAnEmptyHolderTouchesNothing)
{
    CCrossDomainGCHandle copy;
    copy.SetFrom(domain);
    const int32_t copyId = copy.Id();
    copy.Reset();
    EXPECT_TRUE(copy.IsEmpty());
    CCrossDomainGCHandle stale;
    // The stale holder now has a number the storage has dropped, so reading through it must throw.
    stale.Adopt(copyId);
    try {
        nameOf(stale);
        ADD_FAILURE() << "a released id still reads";
    } catch (CDotNetException* exception) {
        EXPECT_NE(TakeMessage(exception).find("KeyNotFoundException"), std::string::npos);
    }
    CCrossDomainGCHandle empty;
    empty.Reset();
    empty.SetFrom(CCrossDomainGCHandle());
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(nameOf(domain), "held");
}

TEST_F(CrossDomainHandle, IdZeroIsAnInternalError)
{
    CInternalErrorRecorder recorder;
    // The call may throw or return; what counts is that exactly one internal error was recorded.
    try {
        CallManaged(ManagedApi().storageRelease, 0);
    } catch (Kovra::CException* exception) {
        exception->Delete();
    }
    EXPECT_EQ(recorder.Count(), 1);
}

} // namespace
} // namespace AmbrelTests
