#include "app/AppServices.h"

#include <iostream>

#include "engine/Engine.h"
#include "engine/automation/ScriptRunner.h"

namespace lumirose {

void InstallServices(engine::Engine& engine) {}

void InstallScriptCommands(engine::Engine& engine, engine::ScriptRunner& runner) {}

int DumpPrefs(const std::filesystem::path& dataDir) {
    std::cerr << "lumirose: no saved data in " << dataDir << "\n";
    return 1;
}

}  // namespace lumirose
