// The component loaded as a host loads it, and the text helpers every measurement shares.
#pragma once

#include <string>

#include <Ambrel/DotNetSupport.h>

namespace AmbrelBench {

using namespace Ambrel;

// Loads the component module and takes its service on the first call; throws what the loading threw.
IDotNetSupport& Service();

// Drops the service taken by Service(), if any.
void ReleaseService();

CUnicodeString U(const std::string& text);
std::string Utf8(const CUnicodeString& text);

} // namespace AmbrelBench
