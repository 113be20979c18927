#pragma once
#include <filesystem>

namespace engine {
class Engine;
class ScriptRunner;
}  // namespace engine

namespace lumirose {

// Wires the engine's services (saved data, network, audio, SDK stand-ins) into a running engine.
void InstallServices(engine::Engine& engine);
void InstallScriptCommands(engine::Engine& engine, engine::ScriptRunner& runner);
// --dump-prefs: every raw saved entry as JSON.
int DumpPrefs(const std::filesystem::path& dataDir);

}  // namespace lumirose
