#pragma once

#include <Automation/Export.h>
#include <Automation/Types.h>

// BSTR layout (shared with the .NET runtime's own BSTR functions on Linux):
// one malloc block of 8 + bytes + 2; the byte length (uint32) is at block + 4, i.e. at bstr - 4;
// the text starts at block + 8 and is zero-terminated. SysFreeString frees bstr - 8.

// A copy of a zero-terminated text; null gives null.
AUTOMATION_API BSTR SysAllocString(const OLECHAR* text);
// `len` units from `text`; a null `text` gives `len` zero units. Null when out of memory.
AUTOMATION_API BSTR SysAllocStringLen(const OLECHAR* text, UINT len);
// `len` bytes from `bytes` (zero bytes when null), plus a terminating NUL unit.
AUTOMATION_API BSTR SysAllocStringByteLen(const char* bytes, UINT len);
// Null is ignored.
AUTOMATION_API void SysFreeString(BSTR bstr);
// Length in units / bytes; 0 for null.
AUTOMATION_API UINT SysStringLen(BSTR bstr);
AUTOMATION_API UINT SysStringByteLen(BSTR bstr);
