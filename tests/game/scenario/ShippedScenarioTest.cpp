// The story as shipped: every row is one the engine runs, and every jump lands on a label.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "engine/resources/Resources.h"
#include "framework/HeadlessGame.h"
#include "framework/scripts/ScriptEngine.h"
#include "game/model/master/ScriptCommandMaster.h"
#include "game/model/master/ScriptVarMaster.h"
#include "game/scenario/ScenarioScene.h"

namespace Client::Game {
namespace {

// Loads a table through the engine's resources, by path without an extension. A missing or refused
// file marks the test as failed but still returns the table, so callers get a valid pointer and
// carry on.
template <class T>
std::unique_ptr<T> LoadShipped() {
    auto table = std::make_unique<T>();
    auto text = engine::Resources::LoadText(std::string("Texts/Master/") + T::MasterName);
    EXPECT_TRUE(text.has_value()) << T::MasterName;
    std::string error;
    if (text) {
        EXPECT_TRUE(table->BuildFromText(*text, error)) << error;
    }
    return table;
}

class ShippedScenario : public HeadlessGame {};

TEST_F(ShippedScenario, EveryRowRunsAndEveryJumpLandsOnALabel) {
    auto commands = LoadShipped<ScriptCommandMaster>();
    auto vars = LoadShipped<ScriptVarMaster>();
    auto obj = engine::SceneObject::New("Script");
    auto* script = obj->AddComponent<Framework::ScriptEngine>();
    const auto rows = ScenarioScene::Rows(*commands);
    // The rows have to be handed over before HasLabel and RowProblem are asked, since labels are
    // defined by rows of this same script.
    script->Initialize(nullptr, rows, ScenarioScene::Vars(*vars));
    ASSERT_TRUE(script->HasLabel("greeting"));

    std::set<std::string> flagged;
    for (const auto& row : rows) {
        // RowProblem answers with a text, and an empty one means the row can run.
        EXPECT_EQ(script->RowProblem(row), "") << "row id " << row.rowId;
        if (row.command == "PlayLabel") {
            EXPECT_TRUE(script->HasLabel(row.arg1)) << "row id " << row.rowId;
        }
        if (row.command == "Text" && row.arg1 == ScenarioSceneScriptEngineContainer::SelectWindow) {
            // In a choice window, arguments 2 to 6 name the labels to jump to. Unused ones are
            // empty and skipped, so a window with three answers has three labels checked.
            for (int n = 2; n <= 6; ++n) {
                if (row.arg(n).empty()) continue;
                EXPECT_TRUE(script->HasLabel(row.arg(n))) << "row id " << row.rowId;
            }
        }
        // The set ignores repeats and order, but the comparison below is exact: a new flag in the
        // story has to be added to the expected names too.
        if (row.command == "ClearFlag") flagged.insert(row.arg1);
    }
    // Each answer marks itself read, so the choice shows it the next time.
    EXPECT_EQ(flagged, (std::set<std::string>{"answer_smile", "answer_effort", "answer_fans"}));
}

}  // namespace
}  // namespace Client::Game
