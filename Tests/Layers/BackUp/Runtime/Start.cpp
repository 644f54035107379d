// A lower layer that reaches up: the check must reject it.
#include "Service/Module.h"
