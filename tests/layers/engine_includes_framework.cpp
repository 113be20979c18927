// An engine source may not see the framework: compiled with the engine's include root, this fails.
#include "engine/core/Signal.h"
#include "framework/core/Singleton.h"
