#include "FailureReport.h"

#include <optional>
#include <sstream>
#include <string_view>
#include <vector>

#include <Ambrel/DotNetSupport.h>

#include "ToolError.h"

namespace AmbrelTool {
namespace {

constexpr std::string_view FrameStart = "   at ";
// The lines that tie an exception to its inner ones.
constexpr std::string_view InnerStart = " ---> ";
constexpr std::string_view InnerEnd = "   --- End of inner exception stack trace ---";
constexpr std::string_view AggregatedEnd = "<---";
// Between the frames of an awaited exception and those of its await; left out with the frames it parts.
constexpr std::string_view RethrowMark = "--- End of stack trace from previous location";
constexpr std::string_view FileStart = " in ";
constexpr std::string_view LineStart = ":line ";

struct CFrame {
    std::string method; // "Main.Execute(IHost host)"
    std::string file;
    int line = 0;
};

std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// A frame with a file and line; others (the runtime's own frames) have neither.
std::optional<CFrame> parseFrame(const std::string& line)
{
    if (line.rfind(FrameStart, 0) != 0)
        return std::nullopt;
    const size_t in = line.rfind(FileStart);
    const size_t number = line.rfind(LineStart);
    if (in == std::string::npos || number == std::string::npos || number < in)
        return std::nullopt;
    CFrame frame;
    frame.method = line.substr(FrameStart.size(), in - FrameStart.size());
    frame.file = line.substr(in + FileStart.size(), number - in - FileStart.size());
    try {
        frame.line = std::stoi(line.substr(number + LineStart.size()));
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return frame;
}

// The script's own text goes by the name the tool gave it; the component's sources (a program's
// Main.Execute) by others.
bool isScriptFile(const std::string& file, const CScript& script)
{
    return file == script.name;
}

// The column of the line's first character that is not blank, 1 for an empty or unknown line.
int firstColumn(const std::string& scriptText, int line)
{
    const std::vector<std::string> lines = splitLines(scriptText);
    if (line < 1 || line > static_cast<int>(lines.size()))
        return 1;
    const size_t column = lines[line - 1].find_first_not_of(" \t");
    return column == std::string::npos ? 1 : static_cast<int>(column) + 1;
}

// The failing statement's column when the failure gives it for this line.
int columnOf(const CScript& script, const CFailureText& failure, int line)
{
    return failure.line == line && failure.column > 0 ? failure.column : firstColumn(script.text.ToUtf8(), line);
}

} // namespace

CFailureText TakeFailureText(Kovra::CException* exception)
{
    CFailureText failure;
    if (const auto* scriptFailure = dynamic_cast<const Ambrel::IScriptFailure*>(exception)) {
        if (!scriptFailure->ScriptFrames().IsEmpty()) {
            failure.line = scriptFailure->ScriptFrames()[0].line;
            failure.column = scriptFailure->ScriptFrames()[0].column;
        }
    }
    failure.text = TakeFullText(exception);
    return failure;
}

std::string FailureReport(const CScript& script, const CFailureText& failure, const std::string& severity)
{
    const std::string& file = script.path;
    // Each exception's heading, the lines that tie it to its inner ones and its script frames; a message
    // of several lines on one.
    std::vector<std::string> lines;
    std::optional<CFrame> failed;
    std::optional<CFrame> firstFrame;
    int depth = 0;
    for (const std::string& line : splitLines(failure.text)) {
        const bool endsAggregated = line.size() >= AggregatedEnd.size()
            && line.compare(line.size() - AggregatedEnd.size(), AggregatedEnd.size(), AggregatedEnd) == 0;
        if (endsAggregated)
            --depth;
        if (line.rfind(RethrowMark, 0) == 0)
            continue;
        if (line.rfind(FrameStart, 0) == 0) {
            std::optional<CFrame> frame = parseFrame(line);
            if (!frame || !isScriptFile(frame->file, script)) {
                if (endsAggregated && !lines.empty())
                    lines.back() += std::string(AggregatedEnd);
                continue;
            }
            if (!failed && depth == 0)
                failed = frame;
            if (!firstFrame)
                firstFrame = frame;
            lines.push_back(std::string(FrameStart) + frame->method + " in " + file + ":line " + std::to_string(frame->line)
                + (endsAggregated ? std::string(AggregatedEnd) : ""));
        } else if (line.rfind(InnerStart, 0) == 0) {
            ++depth;
            lines.push_back(line);
        } else if (line == InnerEnd) {
            --depth;
            lines.push_back(line);
        } else if (lines.empty() || lines.back().rfind(FrameStart, 0) == 0 || lines.back() == InnerEnd) {
            lines.push_back(line);
        } else {
            lines.back() += " " + line;
        }
    }
    if (!failed)
        failed = firstFrame;
    std::string report = !failed
        ? file + ": " + severity + ": "
        : file + "(" + std::to_string(failed->line) + "," + std::to_string(columnOf(script, failure, failed->line)) + "): " + severity + ": ";
    for (const std::string& line : lines)
        report += line + "\n";
    return report;
}

} // namespace AmbrelTool
