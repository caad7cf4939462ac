#include "model/ShareRules.h"
