// ByteIo is header-only; this unit keeps the plat library non-empty and checks the header compiles alone.
#include "platform/ByteIo.h"
