// The element tags of an XML document, in document order: enough to read test result files.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace TestSummary {

struct CXmlTag {
    std::string name;
    // Values with their entity references, and character references to ASCII, replaced.
    std::map<std::string, std::string> attributes;
    // </name>
    bool closing = false;
    // <name ... />, which opens and closes at once.
    bool empty = false;

    std::string Attribute(const std::string& key) const;
};

// Skips the prolog, comments, CDATA sections and text. Throws std::runtime_error on a tag that is
// not closed or an attribute without a quoted value.
std::vector<CXmlTag> ReadXmlTags(std::string_view document);

} // namespace TestSummary
