#include "model/ItemRules.h"
