// TPaintLabel is header-only; this unit keeps the module in the library.
#include "client/ui/PaintLabel.h"
