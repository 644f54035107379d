#include <Kovra/Module.h>

namespace Kovra {

int GetKovraVersion()
{
	return 1108;
}

} // namespace Kovra
