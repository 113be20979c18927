#pragma once
// What a component's source file needs to register its type and read its fields from data.
// Headers include only what they use: engine/core/Events.h for click lists, TypeRegistry.h for types.
#include "engine/core/FieldReader.h"
#include "engine/core/TypeRegistry.h"
