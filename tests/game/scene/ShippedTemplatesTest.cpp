// The game's templates are data read by the engine's loader, made of the engine's, the framework's and
// the game's own component types: every one that ships builds.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/EngineFixture.h"
#include "engine/core/ObjectLoader.h"
#include "engine/resources/Resources.h"

using engine::ObjectLoader;

namespace {

class ShippedTemplates : public enginetest::EngineTest {};

// The main scene preloads some of them and the dungeon scene is made of others.
TEST_F(ShippedTemplates, EveryOneBuilds) {
    const auto prefabs = enginetest::GameResourcesDir() / "Prefabs";
    int built = 0;
    for (auto& e : std::filesystem::recursive_directory_iterator(prefabs)) {
        if (!e.is_regular_file() || e.path().extension() != ".json") continue;
        auto rel =
            std::filesystem::relative(e.path(), enginetest::GameResourcesDir()).replace_extension().generic_string();
        std::string error;
        EXPECT_NE(ObjectLoader::Instantiate(rel, &error), nullptr) << rel << ": " << error;
        ++built;
    }
    EXPECT_GT(built, 0);
    for (auto& preloaded : {"Prefabs/Objects/TapEffect", "Prefabs/UGUI/Equipment/EquipmentItemFrame",
                            "Prefabs/UGUI/Gacha/GachaItemFrame"})
        EXPECT_NE(engine::Resources::LoadTemplate(preloaded), nullptr) << preloaded;
}

}  // namespace
