#pragma once

#include <Kovra/Array.h>
#include <Kovra/ClassFactory.h>
#include <Kovra/CriticalSection.h>
#include <Kovra/Exception.h>
#include <Kovra/Export.h>
#include <Kovra/FileSystem.h>
#include <Kovra/InternalError.h>
#include <Kovra/Map.h>
#include <Kovra/Memory.h>
#include <Kovra/Module.h>
#include <Kovra/Object.h>
#include <Kovra/StringSplit.h>
#include <Kovra/TempFile.h>
#include <Kovra/UnicodeString.h>
