// The component registrations (LUMIROSE_COMPONENT) beside the shipped scene and template files. The
// loader already refuses a file that sets a field no registration names; this checks the other way:
// every registered link to another object or component is set by some file, for its own type or one
// derived from it, so a link the screens stopped using does not linger in the registration (and in
// the header) after the files let go of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "engine/core/EngineFixture.h"
#include "engine/core/TypeRegistry.h"

namespace {

using Uses = std::map<std::string, std::set<std::string>>;  // component type -> fields the files set

void CollectUses(const nlohmann::json& node, Uses& uses) {
    if (node.is_array()) {
        for (const auto& item : node) CollectUses(item, uses);
        return;
    }
    if (!node.is_object()) return;
    if (auto components = node.find("components"); components != node.end() && components->is_array())
        for (const auto& c : *components)
            if (c.is_object() && c.contains("type") && c["type"].is_string())
                for (const auto& [key, value] : c.items())
                    if (key != "type") uses[c["type"].get<std::string>()].insert(key);
    // Overrides: "PATH/Type.field" (or "Type.field" for the instance itself).
    if (auto set = node.find("set"); set != node.end() && set->is_object())
        for (const auto& [key, value] : set->items()) {
            auto last = key.substr(key.rfind('/') == std::string::npos ? 0 : key.rfind('/') + 1);
            if (auto dot = last.find('.'); dot != std::string::npos)
                uses[last.substr(0, dot)].insert(last.substr(dot + 1));
        }
    for (const auto& [key, value] : node.items())
        if (value.is_structured()) CollectUses(value, uses);
}

bool DerivesFrom(const engine::TypeInfo* type, const engine::TypeInfo* base) {
    for (; type; type = type->base())
        if (type == base) return true;
    return false;
}

// Links no shipped file sets, on purpose: left empty, each takes the component on its own object, is
// made or handed over by code, or is an optional part the screens do without.
const std::map<std::string, const char*> kNotFromFiles = {
    {"AnimationDialog.animation", "its own object's"},
    {"AnimationObserver.animator", "its own object's"},
    {"LegacyAnimationObserver.animator", "its own object's"},
    {"TextEffectObserver.animator", "its own object's"},
    {"TextEffectObserver.text", "its own object's"},
    {"ButtonSE.button", "its own object's"},
    {"EquipmentScrollViewContainer.scrollRect", "its own object's"},
    {"ImageAnimationLight.targetImage", "its own object's"},
    {"NewIconContainer._transform", "its own object's"},
    {"ScriptCharaContainer.image", "its own object's"},
    {"Selectable.targetGraphic", "its own object's"},
    {"ScrollRect.viewport", "its own object"},
    {"TabButton._image", "its own object's"},
    {"ButtonText.textList", "the texts under it"},
    {"GaugeContainer.valueSprite", "the gauge's fill when it has no value sprite"},
    {"DialogManager.okDialog", "made from its template when the layout has none"},
    {"DialogManager.yesNoDialog", "made from its template when the layout has none"},
    {"DialogManager.inputDialog", "made from its template when the layout has none"},
    {"MenuDialog.settingsPanel", "handed over by the menu's Install from beside the menu"},
    {"ATTManager.customDialog", "kept for the platform prompt, unused"},
    {"MenuContainer.gameCanvas", "optional: nothing is hidden under the settings"},
    {"ScrollContainer.scrollRect", "optional: the list does not scroll to a row"},
    {"ScrollContainer.rootContents", "optional: no rows to scroll to"},
    {"Slider.fillRect", "optional part"},
    {"Slider.handleRect", "optional part"},
    {"Toggle.graphic", "optional part"},
    {"Toggle.group", "optional: a toggle on its own"},
};

TEST(FieldRegistration, EveryRegisteredLinkIsSetBySomeShippedFile) {
    Uses uses;
    int files = 0;
    for (const char* folder : {"Prefabs", "Scenes"})
        for (auto& e : std::filesystem::recursive_directory_iterator(enginetest::GameResourcesDir() / folder)) {
            if (!e.is_regular_file() || e.path().extension() != ".json") continue;
            std::ifstream in(e.path());
            auto json = nlohmann::json::parse(in, nullptr, false);
            ASSERT_FALSE(json.is_discarded()) << e.path();
            CollectUses(json, uses);
            ++files;
        }
    ASSERT_GT(files, 0);

    auto& registry = engine::TypeRegistry::Get();
    for (const auto& typeName : registry.Names()) {
        const auto* type = registry.Find(typeName);
        for (const auto& field : type->fields) {
            if (!field.reference || kNotFromFiles.count(typeName + "." + field.name)) continue;
            bool set = false;
            for (const auto& [usedType, fields] : uses)
                if (fields.count(field.name) && DerivesFrom(registry.Find(usedType), type)) set = true;
            EXPECT_TRUE(set) << typeName << "." << field.name << " is registered but no scene or template sets it";
        }
    }
}

}  // namespace
