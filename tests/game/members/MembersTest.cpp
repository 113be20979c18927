/*
 * Checks the card screen at two levels. The MembersRules tests call the Members functions directly
 * on hand-built cards, with no engine involved. The MembersScreen tests load the shipped tables,
 * instantiate the dialog and gallery prefabs, call the click handlers as a player's taps would,
 * and compare scene texts, saved preferences and public fields. Time there moves only through
 * Frames and Seconds, so a handler's delayed effects show after one of those calls. Most of them
 * begin with Start, and the order in which cards are given, the screen refreshed and slots chosen
 * matters.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/ObjectLoader.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/controller/ItemThumbnailController.h"
#include "framework/core/PlayerPrefsEx.h"
#include "game/controller/EconomyTestSupport.h"
#include "game/controller/EquipmentManager.h"
#include "game/model/ItemPossession.h"
#include "game/model/master/EquipmentMaster.h"
#include "game/model/master/ItemMaster.h"
#include "game/screen/ResultDialogContainer.h"
#include "game/members/EquipmentDialog.h"
#include "game/members/GalleryManager.h"
#include "game/members/MembersRules.h"

namespace Client::Game {
namespace {

using Framework::PlayerPrefsEx;

// ---- Rules without a screen

struct Card {
    // The service is constructed on the addresses of the two models, so they are declared before
    // it and a Card has to stay where it was built.
    ItemModel item;
    EquipmentModel parameters;
    IdolModelService service;
    // Builds one card without any table. slotBase becomes param2, the base of the slot value, and
    // level 0 stands for a card not yet opened.
    Card(int id, int rarity, int slotBase, int level, const char* subType = "Idol")
        : service(&item, &parameters, IdolModelService::NoStoredName{}) {
        item.id = id;
        item.type = "Idol";
        parameters.id = id;
        parameters.rarity = rarity;
        parameters.param2 = slotBase;
        parameters.subItemType = subType;
        service.currentLevel = level;
        service.opened = level > 0;
        // The copies needed for the next level are one more than the current level, so a level 1
        // card needs 2. The count field is left alone, so a test that wants a card ready to level
        // up sets it itself.
        service.maxCount = level + 1;
    }
};

// Values are hundredths of a percent shown as whole ones: 1250 gives +12%. The difference follows
// in magenta when it is positive and in aqua when it is zero or negative, and with no current card
// the whole value counts as gain.
TEST(MembersRules, PreviewShowsValueColourAndDifference) {
    Card worth500(1001, 1, 500, 0), worth800(1002, 2, 800, 0), worth1250(1003, 3, 1250, 0), counted(1004, 1, 900, 0, "Num");
    struct Case {
        const IdolModelService* preview;
        const IdolModelService* current;
        const char* text;
    };
    const Case cases[] = {
        {&worth500.service, &worth800.service, "+5% <color=aqua><size=12>-3%</size></color>\n"},
        {&worth1250.service, &worth500.service, "+12% <color=magenta><size=12>7%</size></color>\n"},
        {&worth500.service, &worth500.service, "+5% <color=aqua><size=12>0%</size></color>\n"},
        {&worth800.service, nullptr, "+8% <color=magenta><size=12>8%</size></color>\n"},
        // A card that counts no slot value shows no difference.
        {&counted.service, &worth500.service, "+9% <color=aqua><size=12>0%</size></color>\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(Members::PreviewText(c.preview, c.current), c.text);
    // -150 shows as -1: the division truncates towards zero.
    Card small(1005, 1, 50, 0);
    Card big(1006, 1, 200, 0);
    // The values are subtracted before dividing: 50 - 200 = -150, then / 100 = -1. Dividing each
    // first would give 0 - 2 = -2.
    EXPECT_EQ(Members::PreviewText(&small.service, &big.service), "+0% <color=aqua><size=12>-1%</size></color>\n");
}

// GroupSlideShowList drops the empty slots and repeats what is left, in order, up to five entries:
// 0, 7, 0, 8, 9 becomes 7, 8, 9, 7, 8. Fewer than two filled slots give an empty list, and the
// same card in two slots counts as two.
TEST(MembersRules, SlideshowListsAndVariants) {
    const std::vector<std::pair<std::vector<int>, std::vector<int>>> groups = {
        {{0, 0, 0, 0, 0}, {}},
        {{7, 0, 0, 0, 0}, {}},
        {{7, 8, 0, 0, 0}, {7, 8, 7, 8, 7}},
        {{0, 7, 0, 8, 9}, {7, 8, 9, 7, 8}},
        {{7, 8, 9, 10, 0}, {7, 8, 9, 10, 7}},
        {{7, 8, 9, 10, 11}, {7, 8, 9, 10, 11}},
        {{7, 7, 0, 0, 0}, {7, 7, 7, 7, 7}},
    };
    for (const auto& [slots, expected] : groups) EXPECT_EQ(Members::GroupSlideShowList(slots), expected);

    auto owned = [](int id) { return id == 1001 || id == 1003 || id == 1006; };
    // The base is the id minus the rarity, 1003 - 3 = 1000, so the list covers 1001 to 1006 with
    // -1 for cards not owned. Starting from 1001 at rarity 1 gives the same list.
    EXPECT_EQ(Members::IdolVariantList(1003, 3, owned), (std::vector<int>{1001, -1, 1003, -1, -1, 1006}));
    EXPECT_EQ(Members::IdolVariantList(1001, 1, owned), (std::vector<int>{1001, -1, 1003, -1, -1, 1006}));
    // Even with nothing owned there are six entries, so an entry's position keeps standing for its
    // rarity.
    EXPECT_EQ(Members::IdolVariantList(1012, 6, [](int) { return false; }), std::vector<int>(6, -1));
}

TEST(MembersRules, AutoSelectAndGridOrder) {
    // The locked card has the highest base, 900, to show that being unopened outweighs value.
    // Cards a and c tie at 100 to show how equal values are ordered.
    Card a(1001, 1, 100, 1), b(1002, 2, 300, 1), c(1003, 3, 100, 1), locked(1004, 4, 900, 0), d(1005, 5, 300, 3);
    d.service.count = 9;  // can level up
    std::vector<IdolModelService*> all = {&a.service, &b.service, &c.service, &locked.service, &d.service};
    auto ids = [](const std::vector<IdolModelService*>& list) {
        std::vector<int> out;
        for (auto* s : list) out.push_back(s->ItemId());
        return out;
    };
    // Highest slot value first (d at level 3 is worth 480); equal values keep the list order.
    EXPECT_EQ(ids(Members::AutoSelectOrder(all)), (std::vector<int>{1005, 1002, 1001, 1003}));

    // The order in which cards were obtained, higher being newer. Card 1004 is missing on purpose.
    std::map<int, int> order = {{1003, 1}, {1001, 2}, {1005, 3}, {1002, 4}};
    // Asks count first, because operator[] on a missing id would insert it. A card never obtained
    // reports 0.
    auto got = [&order](int id) { return order.count(id) ? order[id] : 0; };
    using Members::Filter;
    using Members::SortKey;
    EXPECT_EQ(ids(Members::SortAndFilter(all, SortKey::Number, Filter::All, got)), (std::vector<int>{1001, 1002, 1003, 1004, 1005}));
    EXPECT_EQ(ids(Members::SortAndFilter(all, SortKey::Rarity, Filter::All, got)), (std::vector<int>{1005, 1004, 1003, 1002, 1001}));
    // Card 1005 leads at level 3; the other three tie at level 1 and stay in number order.
    EXPECT_EQ(ids(Members::SortAndFilter(all, SortKey::Level, Filter::Owned, got)), (std::vector<int>{1005, 1001, 1002, 1003}));
    // The locked card comes last although its base value is the highest.
    EXPECT_EQ(ids(Members::SortAndFilter(all, SortKey::Value, Filter::All, got)), (std::vector<int>{1005, 1002, 1001, 1003, 1004}));
    EXPECT_EQ(ids(Members::SortAndFilter(all, SortKey::Newest, Filter::Owned, got)), (std::vector<int>{1002, 1005, 1001, 1003}));
    EXPECT_EQ(ids(Members::SortAndFilter(all, SortKey::Number, Filter::NotOwned, got)), (std::vector<int>{1004}));
    EXPECT_EQ(ids(Members::SortAndFilter(all, SortKey::Number, Filter::CanLevelUp, got)), (std::vector<int>{1005}));
}

TEST(MembersRules, NamesThatCannotBeStored) {
    struct Case {
        std::string typed;
        bool ok;
        std::string cleaned;
    };
    // The limit is twelve characters, not bytes: twelve Chinese characters pass although they take
    // 36 bytes, while thirteen Latin letters fail. Control characters are removed, but the
    // printable rest of an escape sequence stays. Some literals are split in two because a hex
    // escape would otherwise swallow the following letter b as another digit.
    const Case cases[] = {
        {"小樱", true, "小樱"},
        {"  小樱 ", true, "小樱"},
        {"\xE3\x80\x80小樱\xE3\x80\x80", true, "小樱"},  // ideographic spaces around it
        {"一二三四五六七八九十一二", true, "一二三四五六七八九十一二"},
        {"", false, ""},
        {"    ", false, ""},
        {"\xE3\x80\x80", false, ""},
        {"一二三四五六七八九十一二三", false, ""},
        {"abcdefghijklm", false, ""},
        {"小\x07樱", true, "小樱"},                 // controls are taken out
        {"小\x1b[31m樱", true, "小[31m樱"},
        {"a\xC2\x85" "b", true, "ab"},             // a C1 control
        {"a\xE2\x80\xA8" "b", true, "ab"},         // line separator
        {"<color=red>x</color>", false, ""},      // rich-text tags
        {"\xFF\xFE", false, ""},                  // not UTF-8
        {"\xE5\xB0", false, ""},                  // cut in the middle of a character
        {"a\xED\xA0\x80" "b", false, ""},         // a surrogate half
        {"\xF4\x90\x80\x80", false, ""},           // above U+10FFFF
        {"\xE2\x80\x8B\xE2\x81\xA0", false, ""},   // only zero-width characters
        {"ab\xE2\x80\xAE" "cd", false, ""},        // a right-to-left override
    };
    for (const auto& c : cases) {
        std::string cleaned;
        const std::string problem = Members::NameProblem(c.typed, cleaned);
        EXPECT_EQ(problem.empty(), c.ok) << c.typed << ": " << problem;
        // The cleaned text is compared only for accepted names; what it holds after a refusal is
        // not checked.
        if (c.ok) EXPECT_EQ(cleaned, c.cleaned);
    }
    std::string cleaned;
    // The exact messages matter because they are what the player reads. Blanks alone and control
    // characters alone are told apart, each with its own text.
    EXPECT_EQ(Members::NameProblem("   ", cleaned), "名字不能为空。");
    EXPECT_EQ(Members::NameProblem("一二三四五六七八九十一二三", cleaned), "名字最多12个字。");
    bool stripped = false;
    // The tab is removed, not replaced by a space, and the optional third argument reports that
    // something was taken out.
    EXPECT_EQ(Members::NameProblem("a\tb", cleaned, &stripped), "");
    EXPECT_TRUE(stripped);
    EXPECT_EQ(cleaned, "ab");
    EXPECT_EQ(Members::NameProblem("\x01", cleaned, &stripped), "名字不能只有控制字符。");
    EXPECT_EQ(Members::NameProblem("ab\xE2\x80\xAE" "cd", cleaned), "名字不能包含改变文字方向的字符。");
}

TEST(MembersRules, GivenNameShowsOnlyARenameAndKeepsToItsFrame) {
    struct Case {
        std::string stored;
        int maxChars;
        std::string shown;
    };
    // A name over the limit is cut to one character less, and the ellipsis takes the last place:
    // ten characters with a limit of 9 show eight and the ellipsis. Characters are counted, so
    // Chinese and Latin letters weigh the same.
    const Case cases[] = {
        {"星野 樱·华彩", 9, ""},  // the master name: nothing extra to show
        {"", 9, ""},
        {"小樱", 9, "小樱"},
        {"一二三四五六七八九", 9, "一二三四五六七八九"},
        {"一二三四五六七八九十", 9, "一二三四五六七八…"},
        {"abcdefghijkl", 5, "abcd…"},
        {"一a二b三", 4, "一a二…"},
    };
    for (const auto& c : cases) {
        Card card(1003, 3, 100, 1);
        // The same text as the first case's stored name, which makes that case count as not
        // renamed.
        card.item.name = "星野 樱·华彩";
        card.service.name = c.stored;
        EXPECT_EQ(Members::GivenName(&card.service, c.maxChars), c.shown) << c.stored;
    }
    EXPECT_EQ(Members::GivenName(nullptr, 9), "");
}

// ---- The screen on a headless engine

class MembersScreen : public Testing::EconomyGame {
protected:
    void SetUp() override {
        EconomyGame::SetUp();
        LoadShippedTables({"ItemMaster", "EquipmentMaster", "ProductMaster"});
    }

    // Kept apart from SetUp so that a test can write preferences first or do without the screen.
    // The managers are initialised before the dialog is created and shown, because it displays
    // their state.
    void Start() {
        ItemPossession::Instance()->Initialize();
        EquipmentManager::Instance()->Initialize();
        ItemThumbnailController::Instance()->Initialize();
        auto tmpl = engine::Resources::LoadTemplate("Prefabs/UGUI/Equipment/EquipmentDialog");
        ASSERT_TRUE(tmpl);
        auto* obj = engine::ObjectLoader::InstantiateInto(*tmpl, nullptr);
        ASSERT_NE(obj, nullptr);
        // The dialog starts hidden, so that Show is what opens it, as in the game.
        obj->SetActive(false);
        dialog = obj->GetComponent<EquipmentDialog>();
        ASSERT_NE(dialog, nullptr);
        auto gtmpl = engine::Resources::LoadTemplate("Prefabs/UGUI/Gallery/GalleryManager");
        ASSERT_TRUE(gtmpl);
        // The gallery is a prefab of its own, not part of the dialog. It must exist before a test
        // clicks a card's zoom button, since that click is expected to open it.
        gallery = engine::ObjectLoader::InstantiateInto(*gtmpl, nullptr)->GetComponent<GalleryManager>();
        ASSERT_NE(gallery, nullptr);
        dialog->Show(nullptr);
        Frames(20);
    }

    IdolHeaderContainer& header() { return *dialog->_idolHeaderContainer.get(); }
    EquipmentDetailFrameContainer& slot(int i) { return *header()._equipmentList[static_cast<size_t>(i)].get(); }
    static std::string TextOf(engine::SceneObject* root, const char* path) {
        auto* o = root->Find(path);
        auto* t = o ? o->GetComponent<engine::Text>() : nullptr;
        return t ? t->text : "<none>";
    }
    // Returns null when no frame shows the card. Callers use the result directly, so they must ask
    // for an id that is in the grid.
    EquipmentItemFrameContainer* frame(int itemId) {
        for (auto* f : header().itemFrameList)
            if (f->itemId == itemId) return f;
        return nullptr;
    }
    // Changes the possession only. The tests call OnClickType afterwards where they need the grid
    // and the level-up state brought up to date.
    static void Give(int itemId, int copies) { ItemPossession::Instance()->Add(itemId, copies, true); }

    // Both are null until Start has run, and the fixture never deletes them.
    EquipmentDialog* dialog = nullptr;
    GalleryManager* gallery = nullptr;
};

TEST_F(MembersScreen, FreshInstallShowsEmptySlotsAndLockedCards) {
    Start();
    EXPECT_EQ(TextOf(header().sceneObject(), "Power/Text"), "组合综合能力：0");
    for (int i = 0; i < 5; ++i) {
        // An empty slot reads Lv1 with value 0, whereas a locked card in the grid reads Lv0.
        EXPECT_EQ(TextOf(slot(i).sceneObject(), "LevelText"), "Lv1") << i;
        EXPECT_EQ(TextOf(slot(i).sceneObject(), "ValueText"), "0") << i;
        EXPECT_EQ(TextOf(slot(i).sceneObject(), "TypeText"), Members::RoleLabels()[static_cast<size_t>(i)]);
    }
    // One frame for each shipped card: 24 idols with six rarities each. Adding an idol to the
    // tables changes this number.
    ASSERT_EQ(header().itemFrameList.size(), 144u);
    for (auto* f : header().itemFrameList) {
        // No copies held out of the one that opens the card.
        EXPECT_EQ(TextOf(f->sceneObject(), "CountText"), "0/1") << f->itemId;
        EXPECT_EQ(TextOf(f->sceneObject(), "LevelText"), "Lv0") << f->itemId;
        EXPECT_TRUE(f->sceneObject()->Find("LockFrame")->activeSelf()) << f->itemId;
        EXPECT_FALSE(f->sceneObject()->Find("NewIcon")->activeSelf()) << f->itemId;
        // The rarity is written on the frame, not only coloured.
        EXPECT_EQ(TextOf(f->sceneObject(), "Rarity/Text"), std::to_string(f->idolModelService->Rarity()));
    }
    EXPECT_FALSE(dialog->canLevelUp);
}

// One run through the screen, where each stage builds on the last: a locked card is refused, an
// owned one is placed by hand, auto-select rearranges the slots, and a level-up changes the power.
TEST_F(MembersScreen, ChoosingSlotsAutoSelectAndLevelUp) {
    Start();
    // A locked card is ignored while slot 2 is chosen.
    header()._OnClickDetail(2);
    header()._OnClickFrameItem(1001);
    // The refused click leaves the slot chosen, so the player can still pick another card.
    EXPECT_EQ(header().currentSelectIndex, 2);
    EXPECT_EQ(EquipmentManager::Instance()->GetCurrentEquipmentItemId(2), 0);
    // Clicking the chosen slot again drops the choice, and -1 means no slot is chosen.
    header()._OnClickDetail(2);
    EXPECT_EQ(header().currentSelectIndex, -1);

    Give(1001, 1);
    Give(1003, 1);
    Give(1006, 1);
    dialog->OnClickType(0);
    header()._OnClickDetail(2);
    header()._OnClickFrameItem(1003);
    EXPECT_EQ(EquipmentManager::Instance()->GetCurrentEquipmentItemId(2), 1003);
    // The choice is saved at once, under the slot number as a string. The extra parentheses keep
    // the comma in the template arguments from splitting the macro's arguments.
    EXPECT_EQ((PlayerPrefsEx::GetDict<std::string, int>("CurrentEquipmentId")["2"]), 1003);
    EXPECT_TRUE(frame(1003)->sceneObject()->Find("EquipmentFrame")->activeSelf());
    EXPECT_FALSE(frame(1003)->sceneObject()->Find("SelectFrame")->activeSelf());

    // Auto-select starts again from slot 0 with the highest slot value and overwrites the manual
    // choice, so 1003 moves from slot 2 to slot 1. With three cards owned, the last two slots stay
    // empty.
    dialog->OnClickAutoSelect();
    auto* cards = EquipmentManager::Instance();
    EXPECT_EQ(cards->GetCurrentEquipmentItemId(0), 1006);
    EXPECT_EQ(cards->GetCurrentEquipmentItemId(1), 1003);
    EXPECT_EQ(cards->GetCurrentEquipmentItemId(2), 1001);
    EXPECT_EQ(cards->GetCurrentEquipmentItemId(3), 0);
    EXPECT_EQ(cards->GetCurrentEquipmentItemId(4), 0);

    // Two more copies of 1001 pay for level 2; the group power follows the collection values.
    Give(1001, 2);
    dialog->OnClickType(0);
    ASSERT_TRUE(dialog->canLevelUp);
    // Must be read before the level-up, as the check below compares the power against it.
    const int before = cards->GetEffectValue();
    // The expected gain comes from param1 alone, the collection value, and not from param2, which
    // feeds the slot value.
    const int gain = IdolModelService::EffectValue(cards->GetEquipmentModelService(1001)->equipmentModel->param1, 2) -
                     IdolModelService::EffectValue(cards->GetEquipmentModelService(1001)->equipmentModel->param1, 1);
    dialog->OnClickLevelup();
    EXPECT_EQ(cards->GetEquipmentModelService(1001)->currentLevel, 2);
    EXPECT_EQ(cards->GetEquipmentModelService(1001)->count, 0);
    EXPECT_EQ(cards->GetEffectValue(), before + gain);
    // The power line shows the group power ÷ 100; beside it the undivided number the ranking counts.
    EXPECT_EQ(TextOf(header().sceneObject(), "Power/Text"), "组合综合能力：" + std::to_string(cards->GetEffectValue() / 100));
    EXPECT_EQ(TextOf(header().sceneObject(), "Power/RankingScore"), "排行战力 " + std::to_string(cards->GetEffectValue()));
    // The two copies were spent, and level 3 now asks for three.
    EXPECT_EQ(TextOf(frame(1001)->sceneObject(), "CountText"), "0/3");
    // Slot 2 has held card 1001 since the auto-select, so its label follows the level-up.
    EXPECT_EQ(TextOf(slot(2).sceneObject(), "LevelText"), "Lv2");
    EXPECT_FALSE(dialog->canLevelUp);
    EXPECT_TRUE(dialog->resultDialogContainer->sceneObject()->activeSelf());
}

// Scrolling the grid folds the group panel before the cards scroll, and scrolling back at the top
// opens it before the grid is pulled past its top; the cards stay where the finger put them.
TEST_F(MembersScreen, ScrollingTheGridFoldsTheGroupPanel) {
    Start();
    auto* fold = dialog->panelFold.get();
    ASSERT_NE(fold, nullptr);
    auto* content = dialog->_scrollView->ScrollContainerRoot();
    auto* slots = header().sceneObject()->Find("Slots");
    // The position with the panel open; every later check expects the slots shifted from it by
    // exactly the folded height.
    const float slotsOpen = slots->rect().anchoredPosition.y;
    struct Step {
        float scrollBy;  // how far the content is moved down the list this frame
        float folded;    // then the panel's folded height
        float scrolled;  // and how far the grid itself is scrolled
    };
    // The panel folds by at most 156. The second step needs 56 of its 100 to finish folding and
    // scrolls the other 44. The third gives those 44 back and opens the panel by the remaining 16,
    // to 140. The last opens all 140 and pulls the grid 60 past its top.
    const Step steps[] = {
        {100, 100, 0},     // all of it folds the panel
        {100, 156, 44},    // the panel is folded; the rest scrolls the grid
        {-60, 140, 0},     // back at the top the panel opens first
        {-200, 0, -60},    // and then the grid is pulled past its top
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.scrollBy);
        content->rect().anchoredPosition.y += step.scrollBy;
        // Taken after the content has moved but before the frame runs, so it is where the finger
        // put the card. The frame then shares the movement between panel and grid without shifting
        // the card on screen.
        const float cardsMovedTo = frame(1001)->sceneObject()->screenRect().y;
        Frames(1);
        EXPECT_FLOAT_EQ(fold->folded(), step.folded);
        // While the grid is pulled past its top the spring may already be drawing it back within
        // the frame, hence the wide tolerance there.
        EXPECT_NEAR(content->rect().anchoredPosition.y, step.scrolled, step.scrolled < 0 ? 60 : 0.01);
        EXPECT_NEAR(slots->rect().anchoredPosition.y, slotsOpen + fold->folded(), 0.01);
        if (step.scrolled >= 0) EXPECT_NEAR(frame(1001)->sceneObject()->screenRect().y, cardsMovedTo, 0.01);
    }
    Frames(60);  // the pulled grid springs back
    // Left half folded at the grid's top, the panel settles to whichever end is nearer.
    for (const auto& [fold_by, settled] : {std::pair{60.0f, 0.0f}, std::pair{100.0f, 156.0f}}) {
        SCOPED_TRACE(fold_by);
        content->rect().anchoredPosition.y += fold_by;
        Frames(1);
        ASSERT_FLOAT_EQ(fold->folded(), fold_by);
        Frames(60);
        EXPECT_FLOAT_EQ(fold->folded(), settled);
        EXPECT_NEAR(content->rect().anchoredPosition.y, 0, 0.01) << "the grid's top row goes with the view";
    }
    // A chosen slot stays in view while the grid scrolls to the card for it.
    fold->Unfold();
    // Puts the grid back at its top, so the 120 scrolled below can be compared directly.
    content->rect().anchoredPosition.y = 0;
    header()._OnClickDetail(1);
    content->rect().anchoredPosition.y += 120;
    Frames(1);
    EXPECT_EQ(fold->folded(), 0);
    EXPECT_NEAR(content->rect().anchoredPosition.y, 120, 0.5) << "the grid alone scrolls";
    // The second click gives up the chosen slot, which leaves the screen as it began.
    header()._OnClickDetail(1);
    dialog->OnClickType(0);
    EXPECT_EQ(fold->folded(), 0);
    EXPECT_NEAR(slots->rect().anchoredPosition.y, slotsOpen, 0.01);
}

TEST_F(MembersScreen, SavedSlotOfAMissingCardIsEmptiedOnce) {
    // Written before Initialize, because that is when the saved slots are read. Card 1003 is not
    // owned here and still keeps its slot: what counts is whether the id exists in the tables.
    // 99999 and -5 do not, so they become 0.
    PlayerPrefsEx::SetDict<std::string, int>("CurrentEquipmentId", {{"0", 1003}, {"1", 99999}, {"2", 0}, {"3", 0}, {"4", -5}});
    ItemPossession::Instance()->Initialize();
    EquipmentManager::Instance()->Initialize();
    auto* cards = EquipmentManager::Instance();
    EXPECT_EQ(cards->GetCurrentEquipmentItemId(0), 1003);
    EXPECT_EQ(cards->GetCurrentEquipmentItemId(1), 0);
    EXPECT_EQ(cards->GetCurrentEquipmentItemId(4), 0);
    // The correction is written back as well, so the next start finds slots that are already
    // clean.
    auto saved = PlayerPrefsEx::GetDict<std::string, int>("CurrentEquipmentId");
    EXPECT_EQ(saved["1"], 0);
    EXPECT_EQ(saved["4"], 0);
    // The slots saved as 0 are simply empty and must not be logged, so two lines are expected, not
    // four.
    int lines = 0;
    for (const auto& l : log)
        if (l.find("not in the master data") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 2);  // one per emptied slot
}

// Six pictures are loaded but the show plays five, so it ends on index 4. The id -1 gets the
// placeholder picture.
TEST_F(MembersScreen, GalleryPlaysFivePicturesAndStopsWithoutLoop) {
    Start();
    gallery->OnClickLoop(false);
    gallery->Show({1001, 1003, -1, 1006, 1001, 1002});
    EXPECT_TRUE(gallery->IsShowing());
    EXPECT_EQ(gallery->_spriteList.size(), 6u);
    EXPECT_EQ(gallery->_spriteList[2], gallery->_UnopenedTexture);
    // Long enough for a whole show without looping; animationIndex is -1 once it has stopped.
    Seconds(21);
    EXPECT_EQ(gallery->animationIndex, -1);
    EXPECT_EQ(gallery->spriteIndex, 4);
    // The last picture stays visible after the end instead of leaving an empty screen.
    EXPECT_TRUE(gallery->fadeInImage->sceneObject()->activeSelf());
    EXPECT_FALSE(gallery->fadeOutImage->sceneObject()->activeSelf());
    // Loop on restarts a stopped show from its first picture.
    gallery->OnClickLoop(true);
    EXPECT_EQ(gallery->animationIndex, 1);  // set-up done, fading in
    EXPECT_EQ(gallery->spriteIndex, 0);
}

TEST_F(MembersScreen, IdolGalleryCaptionsEachPictureAndShowsCardsNotOwnedAsSilhouettes) {
    Start();
    // Only the rarity-2 card of the idol is owned: the show still opens on the idol, drawn dark.
    Give(1002, 1);
    header()._OnClickZoomFrameDetail(1002);
    Frames(2);
    ASSERT_TRUE(gallery->IsShowing());
    // One entry for each rarity, with -1 where the card is not owned. Position 1 is card 1002.
    EXPECT_EQ(gallery->shownIds, (std::vector<int>{-1, 1002, -1, -1, -1, -1}));
    for (size_t i = 0; i < gallery->_spriteList.size(); ++i) EXPECT_NE(gallery->_spriteList[i], gallery->_UnopenedTexture) << i;
    // The show opens at rarity 1 although rarity 2 was clicked, and the caption says the card has
    // not been obtained.
    EXPECT_EQ(gallery->captionText->text, "星野 樱  ★1  未获得  1/6");
    auto tint = gallery->fadeInImage->tint;
    EXPECT_LT(tint.r + tint.g + tint.b, 1.0f) << "a card not owned is drawn dark";
    // Moves on to the rarity 2 card, the only one owned, so both the caption and the tint must
    // change.
    gallery->Step(1);
    Frames(1);
    EXPECT_NE(gallery->captionText->text.find("★2  2/6"), std::string::npos) << gallery->captionText->text;
    EXPECT_FLOAT_EQ(gallery->fadeInImage->tint.r, 1.0f) << "an owned card in its own colours";
    // A show without the ids keeps the placeholder for cards not owned.
    gallery->Show({1001, -1, 1006, 1001, 1003});
    EXPECT_EQ(gallery->_spriteList[1], gallery->_UnopenedTexture);
    EXPECT_TRUE(gallery->captions.empty());
}

TEST_F(MembersScreen, GalleryTypeCloseAndKeys) {
    Start();
    // The effects are created by Show, so the list is empty before the first one.
    EXPECT_EQ(gallery->fadeAnimation.effectList.size(), 0u);
    gallery->Show({1001, 1003, 1006, 1001, 1003});
    ASSERT_EQ(gallery->fadeAnimation.effectList.size(), 10u);
    // The second value of the last effect is what tells the two gallery types apart: 2 for the
    // first type, 0 for the second. Switching type changes it while a show is running.
    EXPECT_FLOAT_EQ(gallery->fadeAnimation.effectList[9].objects[1], 2.0f);
    gallery->OnClickType();
    EXPECT_EQ(gallery->_galleryTypeText->text, "类型2");
    EXPECT_FLOAT_EQ(gallery->fadeAnimation.effectList[9].objects[1], 0.0f);
    gallery->OnClickType();
    EXPECT_EQ(gallery->_galleryTypeText->text, "类型1");

    // Into the first cross-fade, then close: the transition ends and no further effect runs.
    Seconds(5);
    EXPECT_EQ(gallery->animationIndex, 3);
    gallery->OnClickClose();
    EXPECT_EQ(gallery->animationIndex, -1);
    EXPECT_FALSE(gallery->IsShowing());
    // Remembers where the log ends, so that only lines written after the close are searched.
    // Effects run before it are expected to be there.
    const size_t executed = log.size();
    Seconds(5);
    for (size_t i = executed; i < log.size(); ++i) EXPECT_EQ(log[i].find("Execute Method"), std::string::npos) << log[i];

    // Stepping shows the next picture at once and holds it; pausing stops the clock.
    gallery->Show({1001, 1003, 1006, 1001, 1003});
    gallery->Step(1);
    EXPECT_EQ(gallery->spriteIndex, 1);
    EXPECT_EQ(gallery->fadeInImage->sprite, gallery->_spriteList[1]);
    // The first step back returns from picture 1 to 0, and the second wraps round to the last of
    // the five, index 4.
    gallery->Step(-1);
    gallery->Step(-1);
    EXPECT_EQ(gallery->spriteIndex, 4);
    gallery->OnClickPause();
    // Read after pausing, so that ten seconds without any change proves the clock is stopped.
    const int at = gallery->animationIndex;
    Seconds(10);
    EXPECT_EQ(gallery->animationIndex, at);
    // A second click resumes, and three seconds are enough for the show to reach another effect.
    gallery->OnClickPause();
    Seconds(3);
    EXPECT_NE(gallery->animationIndex, at);
}

}  // namespace
}  // namespace Client::Game
