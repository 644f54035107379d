/*
 * Exercises the path functions, string splitting and temporary directories. The functions that
 * work on text alone are driven by tables of inputs and expected results. The functions that touch
 * the disk work on directories made by NewDir, which the tests remove with DeleteDir. Failures
 * arrive as exceptions caught by pointer, whose text must name both the path and the system error.
 */
#include "UnicodeStringPrinter.h"

#include <Kovra/Exception.h>
#include <Kovra/FileSystem.h>
#include <Kovra/StringSplit.h>
#include <Kovra/TempFile.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using Kovra::CUnicodeString;
namespace FileSystem = Kovra::FileSystem;

namespace {

struct CTextCase {
    const char16_t* input;
    const char16_t* expected;
};

} // namespace

TEST(FileSystemTests, GetPathType)
{
    const std::pair<const char16_t*, FileSystem::TPathType> cases[] = {
        { u"", FileSystem::PT_Empty },
        { u"lib.so", FileSystem::PT_FileName },
        { u"..", FileSystem::PT_FileName },
        { u"/usr/lib/x.so", FileSystem::PT_Absolute },
        { u"/", FileSystem::PT_Absolute },
        { u"file://host/x", FileSystem::PT_Url },
        { u"http://host", FileSystem::PT_Url },
        { u"a/b://c", FileSystem::PT_Relative },
        { u"://x", FileSystem::PT_Relative },
        { u"a/b.dll", FileSystem::PT_Relative },
        { u"./x", FileSystem::PT_Relative },
        { u"../x", FileSystem::PT_Relative },
    };
    for (const auto& [path, type] : cases) {
        EXPECT_EQ(type, FileSystem::GetPathType(path)) << CUnicodeString(path).ToUtf8();
    }
}

TEST(FileSystemTests, CanonicalizePath)
{
    // Dots are resolved as text: in /a/b/../c/./d the .. removes b and the single dot drops out,
    // giving /a/c/d. Going above the root stays at the root, "..c" is an ordinary name, and URLs
    // and the empty string come back unchanged.
    const CTextCase cases[] = {
        { u"/a/b/../c/./d", u"/a/c/d" },
        { u"//a///b//", u"/a/b" },
        { u"/..", u"/" },
        { u"/a/../..", u"/" },
        { u"/", u"/" },
        { u"/a/.b/..c", u"/a/.b/..c" },
        { u"http://host/a/../b", u"http://host/a/../b" },
        { u"", u"" },
    };
    for (const CTextCase& c : cases) {
        EXPECT_EQ(CUnicodeString(c.expected), FileSystem::CanonicalizePath(c.input))
            << CUnicodeString(c.input).ToUtf8();
    }
}

TEST(FileSystemTests, CanonicalizePathJoinsRelativePathsToCurrentDirectory)
{
    char buffer[4096];
    ASSERT_NE(nullptr, getcwd(buffer, sizeof(buffer)));
    // The working directory is canonicalized as well, so that both sides of the comparisons have
    // the same form.
    const CUnicodeString current = FileSystem::CanonicalizePath(CUnicodeString::FromUtf8(buffer));
    // The leading dot, the pair z/.. and the trailing slash all drop out, leaving x/y below the
    // current directory.
    EXPECT_EQ(FileSystem::Merge(current, u"x/y"), FileSystem::CanonicalizePath(u"./x/z/../y/"));
    EXPECT_EQ(FileSystem::Merge(current, u"lib.so"), FileSystem::CanonicalizePath(u"lib.so"));
}

TEST(FileSystemTests, Merge)
{
    // One slash joins the parts, however many end the directory. An absolute name replaces the
    // directory, and an empty directory adds no slash, which would turn b into an absolute path.
    // The name is not normalised, so a and ./b give a/./b.
    const struct {
        const char16_t* dir;
        const char16_t* name;
        const char16_t* expected;
    } cases[] = {
        { u"/a", u"b", u"/a/b" },
        { u"/a/", u"b", u"/a/b" },
        { u"/a//", u"b/c", u"/a/b/c" },
        { u"/", u"b", u"/b" },
        { u"", u"b", u"b" },
        { u"/a", u"/b", u"/b" },
        { u"a", u"./b", u"a/./b" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CUnicodeString(c.expected), FileSystem::Merge(c.dir, c.name));
    }
}

TEST(FileSystemTests, ReplaceExt)
{
    // The extension starts at the last dot of the last path component: a.tar.gz becomes a.tar.pdb,
    // and the dot in a.b/lib belongs to the directory. A leading dot, as in .hidden, begins the
    // name and not an extension. Without an extension the new one is appended, even to an empty
    // string.
    const CTextCase cases[] = {
        { u"lib.dll", u"lib.pdb" },
        { u"dir/lib", u"dir/lib.pdb" },
        { u"a.b/lib", u"a.b/lib.pdb" },
        { u"a.tar.gz", u"a.tar.pdb" },
        { u".hidden", u".hidden.pdb" },
        { u"dir/.hidden.txt", u"dir/.hidden.pdb" },
        { u"name.", u"name.pdb" },
        { u"", u".pdb" },
    };
    for (const CTextCase& c : cases) {
        // ReplaceExt edits its argument, so the table entry is copied first.
        CUnicodeString name(c.input);
        FileSystem::ReplaceExt(name, u".pdb");
        EXPECT_EQ(CUnicodeString(c.expected), name) << CUnicodeString(c.input).ToUtf8();
    }
}

TEST(FileSystemTests, GetNameAndGetNameExt)
{
    // GetName drops one extension, so lib.tar.gz gives lib.tar, and follows the same leading dot
    // rule as ReplaceExt. A path that ends in a slash has an empty name.
    const struct {
        const char16_t* path;
        const char16_t* name;
        const char16_t* nameExt;
    } cases[] = {
        { u"/a/b/lib.so", u"lib", u"lib.so" },
        { u"lib.tar.gz", u"lib.tar", u"lib.tar.gz" },
        { u"dir.x/file", u"file", u"file" },
        { u"/a/.profile", u".profile", u".profile" },
        { u"/a/", u"", u"" },
        { u"", u"", u"" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CUnicodeString(c.name), FileSystem::GetName(c.path)) << CUnicodeString(c.path).ToUtf8();
        EXPECT_EQ(CUnicodeString(c.nameExt), FileSystem::GetNameExt(c.path)) << CUnicodeString(c.path).ToUtf8();
    }
}

TEST(FileSystemTests, SplitStringsByDelimiter)
{
    // With keepEmpty, the four semicolons of "a;b;;c;" give five pieces, two of them empty;
    // without it three remain. Empty text gives one empty piece or none, depending on the flag. An
    // empty delimiter leaves the text whole.
    const struct {
        const char16_t* text;
        const char16_t* delimiter;
        bool keepEmpty;
        std::vector<CUnicodeString> expected;
    } cases[] = {
        { u"a;b;;c;", u";", true, { u"a", u"b", u"", u"c", u"" } },
        { u"a;b;;c;", u";", false, { u"a", u"b", u"c" } },
        { u"a::b", u"::", true, { u"a", u"b" } },
        { u"", u";", true, { u"" } },
        { u"", u";", false, {} },
        { u"abc", u"", true, { u"abc" } },
    };
    for (const auto& c : cases) {
        Kovra::CArray<CUnicodeString> pieces;
        // Shows that the function replaces the old contents of the array; if it appended, this
        // piece would turn up in the result.
        pieces.Add(u"left over");
        Kovra::SplitStringsByDelimiter(pieces, c.text, c.delimiter, c.keepEmpty);
        EXPECT_EQ(c.expected, std::vector<CUnicodeString>(pieces.begin(), pieces.end()))
            << CUnicodeString(c.text).ToUtf8();
    }
}

// Gives a test its own directory with one small file in it. The order of the members matters: file
// is built from dir, and members are initialised in the order of declaration.
class FileAccessTests : public testing::Test {
protected:
    CUnicodeString dir = Kovra::TempFile::NewDir(u"kovra-access-");
    CUnicodeString file = FileSystem::Merge(dir, u"file.txt");

    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // test body runs.
    void SetUp() override { std::ofstream(file.ToUtf8()) << "text"; }
    void TearDown() override { Kovra::TempFile::DeleteDir(dir); }
};

TEST_F(FileAccessTests, TellFilesFromDirectories)
{
    EXPECT_TRUE(FileSystem::FileExists(file));
    EXPECT_TRUE(FileSystem::AccessFile(file, 0));
    EXPECT_FALSE(FileSystem::DirectoryExists(file));

    EXPECT_TRUE(FileSystem::DirectoryExists(dir));
    EXPECT_FALSE(FileSystem::FileExists(dir));
    // Existence is not enough for AccessFile: even with mode 0 a directory is refused.
    EXPECT_FALSE(FileSystem::AccessFile(dir, 0));

    const CUnicodeString missing = FileSystem::Merge(dir, u"missing");
    EXPECT_FALSE(FileSystem::FileExists(missing));
    EXPECT_FALSE(FileSystem::DirectoryExists(missing));
    EXPECT_FALSE(FileSystem::AccessFile(missing, 0));
    EXPECT_FALSE(FileSystem::FileExists(u""));
}

TEST(TempFileTests, NewDirHasPrefixAndPrivateMode)
{
    const CUnicodeString dir = Kovra::TempFile::NewDir(u"kovra-test-");
    const CUnicodeString name = FileSystem::GetNameExt(dir);
    EXPECT_TRUE(name.HasPrefix(u"kovra-test-"));
    // The 6 stands for the generated characters that replace the XXXXXX at the end of the name
    // template.
    EXPECT_EQ(CUnicodeString(u"kovra-test-").Length() + 6, name.Length());
    EXPECT_EQ(FileSystem::PT_Absolute, FileSystem::GetPathType(dir));

    struct stat status { };
    ASSERT_EQ(0, stat(dir.ToUtf8().c_str(), &status));
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    // The mask keeps the permission bits alone; 0700 leaves the directory open to its owner and
    // nobody else.
    EXPECT_EQ(0700u, status.st_mode & 0777);

    Kovra::TempFile::DeleteDir(dir);
    EXPECT_FALSE(FileSystem::DirectoryExists(dir));
    Kovra::TempFile::DeleteDir(dir); // already gone: not an error
}

TEST(TempFileTests, DeleteDirDoesNotFollowSymbolicLinks)
{
    // The tree to delete holds a link to this directory and a link to the file in it. The links
    // themselves must go, while following either would destroy kept.txt.
    const CUnicodeString outside = Kovra::TempFile::NewDir(u"kovra-outside-");
    const CUnicodeString keptFile = FileSystem::Merge(outside, u"kept.txt");
    std::ofstream(keptFile.ToUtf8()) << "keep me";

    const CUnicodeString dir = Kovra::TempFile::NewDir(u"kovra-tree-");
    const std::string nested = FileSystem::Merge(dir, u"sub/deeper").ToUtf8();
    // mkdir creates one level at a time, so sub has to exist before sub/deeper.
    ASSERT_EQ(0, mkdir(FileSystem::Merge(dir, u"sub").ToUtf8().c_str(), 0700));
    ASSERT_EQ(0, mkdir(nested.c_str(), 0700));
    std::ofstream(nested + "/file.txt") << "x";
    ASSERT_EQ(0, symlink(outside.ToUtf8().c_str(), FileSystem::Merge(dir, u"sub/link-to-dir").ToUtf8().c_str()));
    ASSERT_EQ(0, symlink(keptFile.ToUtf8().c_str(), (nested + "/link-to-file").c_str()));

    Kovra::TempFile::DeleteDir(dir);

    EXPECT_FALSE(FileSystem::DirectoryExists(dir));
    EXPECT_TRUE(FileSystem::FileExists(keptFile));
    Kovra::TempFile::DeleteDir(outside);
}

TEST(TempFileTests, FailuresThrowWithTheOsError)
{
    const char* previous = std::getenv("TMPDIR");
    // Copied because setenv may invalidate the pointer that getenv returned.
    const std::string saved = previous != nullptr ? previous : "";
    setenv("TMPDIR", "/nonexistent-kovra-dir", 1);
    CUnicodeString message;
    try {
        Kovra::TempFile::NewDir(u"x");
    } catch (Kovra::CException* e) {
        message = e->MessageText();
        e->Delete();
    }
    // The environment belongs to the whole process, so it is restored before the checks. A
    // variable that was absent is removed again, since an empty value is not the same as none.
    if (previous != nullptr) {
        setenv("TMPDIR", saved.c_str(), 1);
    } else {
        unsetenv("TMPDIR");
    }
    EXPECT_NE(-1, message.Find(u"/nonexistent-kovra-dir/xXXXXXX"));
    EXPECT_NE(-1, message.Find(u"No such file or directory"));
}

TEST_F(FileAccessTests, DeleteDirBelowAFileThrowsNamingThePath)
{
    // Here the system reports that a parent is not a directory. That is an error, unlike a
    // directory that is merely missing, which DeleteDir accepts.
    const CUnicodeString belowFile = FileSystem::Merge(file, u"x");
    CUnicodeString message;
    try {
        Kovra::TempFile::DeleteDir(belowFile);
    } catch (Kovra::CException* e) {
        message = e->MessageText();
        e->Delete();
    }
    EXPECT_NE(-1, message.Find(belowFile));
    EXPECT_NE(-1, message.Find(u"Not a directory"));
}
