#include "NumberCandidates.h"
