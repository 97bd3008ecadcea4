#pragma once
// The economy types the city builds on, gathered in one place.
#include "game/city/EconomyStandIn.h"
