// A framework source may not see the game: compiled with the framework's include roots, this fails.
#include "framework/core/Singleton.h"
#include "game/controller/GachaController.h"
