/*
 * The base Serialize reports an internal error, so serialisable classes must override it.
 */
#include <Kovra/InternalError.h>
#include <Kovra/Object.h>

namespace Kovra {

IObject::~IObject() = default;

void IObject::Serialize()
{
    KOVRA_INTERNAL_ERROR();
}

} // namespace Kovra
