#include "search/driver.h"

int resignValue = DEFAULT_RESIGN_VALUE;
