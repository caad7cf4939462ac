#pragma once
// The demo save of examples/Savedat1.KRV: a small world with a named
// protagonist, persons of several forces carrying items, cities held by one
// to three forces, items in every state, and ships with rooms, holds, sails
// and figureheads.

#include "support/TSaveFixture.h"

TSaveFixture DemoSave();
