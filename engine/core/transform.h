// Components and transforms are declared with GameObject.
#pragma once

#include "engine/core/game_object.h"
