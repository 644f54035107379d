#pragma once

#include <Kovra/Export.h>
#include <Kovra/UnicodeString.h>

namespace Kovra {
namespace TempFile {

// Creates a new directory (mode 0700) under $TMPDIR, or /tmp, named `prefix` plus 6 random
// characters, and returns its full path. Throws a CException with the OS error on failure.
KOVRA_API CUnicodeString NewDir(const CUnicodeString& prefix);

// Like NewDir, and marks the directory as owned by this process while it lives (a lock file
// inside, locked by this process). DeleteDir or the end of the process removes it.
KOVRA_API CUnicodeString NewOwnedDir(const CUnicodeString& prefix);

// Removes the directories under the temporary root that NewOwnedDir made with `prefix` whose
// owning process has ended. Directories of live processes or of other users, and anything not
// named and made as NewOwnedDir does, are left alone. Failures are ignored.
KOVRA_API void DeleteAbandonedDirs(const CUnicodeString& prefix);

// Removes a directory tree without following symbolic links (a link is removed, its target kept).
// A missing path is not an error; other failures throw a CException naming the path.
KOVRA_API void DeleteDir(const CUnicodeString& path);

} // namespace TempFile
} // namespace Kovra
