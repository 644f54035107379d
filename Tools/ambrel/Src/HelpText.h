#pragma once

namespace AmbrelTool {

// What `ambrel --help` prints.
const char* HelpText();

} // namespace AmbrelTool
