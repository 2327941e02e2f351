#include "ImportLines.h"
