#pragma once

#include <Automation/Bstr.h>
#include <Automation/ComPtr.h>
#include <Automation/ComVariant.h>
#include <Automation/Dispatch.h>
#include <Automation/DispatchObject.h>
#include <Automation/EnumVariant.h>
#include <Automation/Export.h>
#include <Automation/SafeArray.h>
#include <Automation/Types.h>
#include <Automation/Unknown.h>
#include <Automation/Variant.h>
#include <Automation/VariantEnumerator.h>
