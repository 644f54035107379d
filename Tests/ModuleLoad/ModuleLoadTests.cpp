// The component loaded from a directory without its managed half: a clear failure, no crash.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include <Kovra/Kovra.h>

namespace {

TEST(ModuleLoad, MissingManagedHalfIsAClearInHouseException)
{
    // mkdtemp replaces the six X characters in place, so the pattern has to be a writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "ambrel-alone-XXXXXX").string();
    const std::filesystem::path directory = mkdtemp(pattern.data());
    const std::filesystem::path library = directory / "libambrel.so";
    // Only the native library is copied, so nothing managed lies beside it.
    std::filesystem::copy_file(AMBREL_LIBRARY_PATH, library);
    try {
        Kovra::LoadModule(Kovra::CUnicodeString::FromUtf8(library.string()));
        // Records the failure without returning, so the directory is still removed below.
        ADD_FAILURE() << "the module loaded without its managed half";
    } catch (Kovra::CException* exception) {
        const std::string text = exception->MessageText().ToUtf8();
        // The text was copied out first, because the exception object is gone after this call.
        exception->Delete();
        EXPECT_NE(text.find("managed half"), std::string::npos) << text;
        EXPECT_NE(text.find((directory / "ambrel" / "Ambrel.Managed.dll").string()), std::string::npos) << text;
    }
    std::filesystem::remove_all(directory);
}

} // namespace
