// The kit a screen is built with: list rows made from a template and given back together, and dialogs
// opened by name.
#include <string>
#include <vector>

#include "engine/resources/Resources.h"
#include "engine/ui/Text.h"
#include "framework/HeadlessGame.h"
#include "framework/ui/AnimationDialog.h"
#include "framework/ui/DialogHost.h"
#include "framework/ui/RowList.h"

using namespace Client::Framework;

namespace {

// A row as a list template draws it: a label under the row.
const engine::Template kRow{"Test/Row", nlohmann::json::parse(R"({"name": "Row", "children": [{"name": "Label"}]})")};

std::vector<std::string> ChildNames(const engine::SceneObject& parent) {
    std::vector<std::string> names;
    for (size_t i = 0; i < parent.childCount(); ++i) names.push_back(parent.child(i)->name());
    return names;
}

}  // namespace

class ScreenKitTest : public HeadlessGame {};

TEST_F(ScreenKitTest, RowsComeInOrderAfterTheListsOwnPartsAndGoBackToThePoolTogether) {
    auto list = engine::SceneObject::New("List");
    engine::SceneObject::New("Header")->SetParent(list.get());
    RowList rows;
    std::vector<engine::SceneObject*> made;
    for (int i = 0; i < 3; ++i) {
        auto* row = rows.Add(kRow, list.get(), "Row" + std::to_string(i));
        ASSERT_NE(row, nullptr);
        row->rect().localScale = {2, 2, 1};  // a row the list scaled while it was shown
        made.push_back(row);
    }
    auto* unnamed = rows.Add(kRow, list.get());
    ASSERT_NE(unnamed, nullptr);
    EXPECT_EQ(ChildNames(*list), (std::vector<std::string>{"Header", "Row0", "Row1", "Row2", "Row"}));
    EXPECT_EQ(rows.size(), 4u);

    rows.Clear();
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(ChildNames(*list), std::vector<std::string>{"Header"});  // the list's own parts stay
    for (auto* row : made) EXPECT_FALSE(row->activeSelf());

    // Drawn again: the pooled rows come back, active, at scale 1, named for their new places.
    auto* again = rows.Add(kRow, list.get(), "Again");
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again == made[0] || again == made[1] || again == made[2] || again == unnamed);
    EXPECT_TRUE(again->activeSelf());
    EXPECT_EQ(again->rect().localScale.x, 1);
    EXPECT_EQ(again->rect().localScale.y, 1);
    EXPECT_EQ(ChildNames(*list), (std::vector<std::string>{"Header", "Again"}));
}

TEST_F(ScreenKitTest, ARowWithoutTheAskedComponentIsNoneButStillGoesBack) {
    auto list = engine::SceneObject::New("List");
    RowList rows;
    EXPECT_EQ(rows.Add<engine::Text>(kRow, list.get(), "Row0"), nullptr);
    EXPECT_EQ(rows.size(), 1u);
    rows.Clear();
    EXPECT_EQ(list->childCount(), 0u);
}

TEST_F(ScreenKitTest, DialogsOpenByTheirNameUnderTheHostAndOnlyWhenTheHostHasThem) {
    auto host = engine::SceneObject::New("Side");
    auto shopObject = engine::SceneObject::New("ShopDialog");
    shopObject->SetParent(host.get());
    shopObject->SetActive(false);
    auto* shop = shopObject->AddComponent<AnimationDialog>();

    DialogHost dialogs;
    std::vector<std::string> handed;
    dialogs.Register("Shop", {"ShopDialog", [&](AnimationDialog& d, engine::SceneObject& h) {
                                  handed.push_back(d.sceneObject()->name() + " in " + h.name());
                              }});
    dialogs.Register("Inbox", {"InventoryDialog", {}});  // this host has no inbox

    EXPECT_FALSE(dialogs.AnyOpen(*host));
    EXPECT_FALSE(dialogs.Open("Menu", *host));  // never registered
    EXPECT_FALSE(dialogs.Open("Inbox", *host));
    EXPECT_TRUE(Logged("DialogHost: Side has no dialog Inbox"));
    EXPECT_TRUE(handed.empty());
    EXPECT_FALSE(dialogs.AnyOpen(*host));

    EXPECT_TRUE(dialogs.Open("Shop", *host));
    EXPECT_EQ(handed, std::vector<std::string>{"ShopDialog in Side"});
    EXPECT_TRUE(shop->IsActive());
    EXPECT_TRUE(dialogs.AnyOpen(*host));
    EXPECT_EQ(dialogs.Find("Shop", *host), shop);
    EXPECT_EQ(dialogs.names(), (std::vector<std::string>{"Inbox", "Shop"}));
}
