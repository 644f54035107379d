/*
 * Includes both headers together and pins the library version to 1108.
 */
#include <Automation/Automation.h>
#include <Kovra/Kovra.h>

#include <gtest/gtest.h>

TEST(HeadersTests, VersionIsKnown)
{
	EXPECT_EQ(1108, Kovra::GetKovraVersion());
}
