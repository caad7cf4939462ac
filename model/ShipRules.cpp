#include "model/ShipRules.h"
