// ScaleObjectWithCanvas is declared with BgGameCanvas, its sibling resizer.
#pragma once

#include "game/foundation/bg_game_canvas.h"
