// The command line's script arguments as the VARIANTs the script's parameters take.
#pragma once

#include <string>
#include <vector>

#include <Ambrel/DotNetSupport.h>

#include "CommandLine.h"

namespace AmbrelTool {

// One VARIANT per parameter, in order: `host` parameters get the host object, the others take the
// values in order, converted to their types. Without such parameters any values are accepted (the
// script reads them from host.Arguments). Throws a CToolError for a value that does not convert
// or a count that does not match.
Ambrel::CArray<CComVariant> ScriptArguments(
    const std::vector<CDeclaredParameter>& parameters, const std::vector<std::string>& values, IDispatch* host);

} // namespace AmbrelTool
