/*
 * Writes measurements and skips to standard output as tab-separated lines, one record per line,
 * with the text fields cleaned of tabs and line breaks first.
 */
#include "ResultLines.h"

#include <algorithm>
#include <cstdio>

namespace AmbrelBench {
namespace {

// A field never holds the separators of the line.
std::string field(std::string text)
{
    std::replace_if(text.begin(), text.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
    return text;
}

} // namespace

void PrintResult(const std::string& key, double value, const std::string& unit, const std::string& note)
{
    // Six significant digits are kept: 1234.5678 is printed as 1234.57.
    std::printf("result\t%s\t%.6g\t%s\t%s\n", field(key).c_str(), value, field(unit).c_str(), field(note).c_str());
    // Flushing each line lets a reader see it at once, and keeps it if the process later dies.
    std::fflush(stdout);
}

void PrintSkipped(const std::string& key, const std::string& reason)
{
    std::printf("skipped\t%s\t%s\n", field(key).c_str(), field(reason).c_str());
    std::fflush(stdout);
}

} // namespace AmbrelBench
