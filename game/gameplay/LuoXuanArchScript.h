#pragma once

#include "game/gameplay/SceneDressing.h"
