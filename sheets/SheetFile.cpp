#include "sheets/SheetFile.h"
