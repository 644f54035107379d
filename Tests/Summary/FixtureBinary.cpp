// A test binary for the summary's run through ctest: one case passes, one fails, one kills the
// process before it can write its results.
#include <csignal>

#include <gtest/gtest.h>

TEST(Fixture, Passes) { }

TEST(Fixture, Fails)
{
    FAIL() << "as it should";
}

TEST(Fixture, Dies)
{
    std::raise(SIGKILL);
}
