// Runs the built ambrel (or another program) as a user would, in a scratch directory of its own.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ToolTests {

struct CToolResult {
    // -1 when the tool did not exit by itself.
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Describes a result for failure messages.
std::string Describe(const CToolResult& result);

// A fresh directory, removed with its content at the end of the scope.
class CScratchDirectory {
public:
    CScratchDirectory();
    ~CScratchDirectory();
    CScratchDirectory(const CScratchDirectory&) = delete;
    CScratchDirectory& operator=(const CScratchDirectory&) = delete;

    const std::string& Path() const { return path; }
    // Writes the file (bytes as given) and returns its name.
    std::string Write(const std::string& name, const std::string& content) const;

private:
    std::string path;
};

// Variables set for the tool; one without a value is unset.
using TEnvironment = std::vector<std::pair<std::string, std::optional<std::string>>>;

// Runs ambrel with the arguments in the directory, with extra environment variables and the input
// as its standard input. The compile server is off unless the environment sets AMBREL_COMPILE_SERVER. A run that does not end within a generous limit is killed.
CToolResult RunAmbrel(const std::vector<std::string>& arguments, const std::string& directory, const TEnvironment& environment = {},
    const std::string& input = "");

// Runs another program (a full path) as RunAmbrel runs ambrel, without input.
CToolResult RunProgram(const std::string& program, const std::vector<std::string>& arguments, const std::string& directory,
    const TEnvironment& environment = {});

// Runs ambrel as RunAmbrel does, and sends it the signal as soon as the file `readyFile` appears in
// the directory.
CToolResult RunAmbrelAndSignal(const std::vector<std::string>& arguments, const std::string& directory,
    const std::string& readyFile, int signal);

// The lines of a text, without their line ends.
std::vector<std::string> Lines(const std::string& text);

} // namespace ToolTests
