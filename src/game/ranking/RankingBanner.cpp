/*
 * Fills one ranking row with its texts and pictures and picks its background. A long name is
 * shrunk to fit its box, starting from a remembered font size. Parts whose handle is empty are
 * skipped.
 */
#include "game/ranking/RankingBanner.h"

#include "engine/core/Registry.h"
#include "engine/core/SceneObject.h"
#include "engine/resources/Resources.h"

namespace Client::Game {
namespace {
// A long name steps its font down until it fits its box, but no smaller than this.
constexpr int kSmallestNameFont = 14;

// Starts again from the given size, then drops one point at a time until the text fits or reaches
// the minimum. Without a scene object or a positive box width, the full size stays.
void FitOneLine(engine::Text& text, int fontSize) {
    text.fontSize = fontSize;
    auto* o = text.sceneObject();
    float box = o ? o->size().x : 0;
    if (box <= 0) return;
    while (text.fontSize > kSmallestNameFont && text.preferredWidth() > box) --text.fontSize;
}
}  // namespace

void RankingBanner::Initialize(int rank, const std::string& name, int point,
                               const std::vector<std::shared_ptr<engine::Sprite>>& spriteList) {
    if (auto* t = rankText.get()) t->text = std::to_string(rank);
    if (auto* t = pointText.get()) t->text = std::to_string(point);
    if (auto* t = nameText.get()) {
        // Taken once, before the first fitting; otherwise a row filled again after a long name
        // would start from the shrunken size.
        if (nameFontSize_ == 0) nameFontSize_ = t->fontSize;
        t->text = name.empty() ? NoNameText : name;
        FitOneLine(*t, nameFontSize_);
    }
    for (size_t i = 0; i < imageList.size(); ++i) {
        auto* image = imageList[i].get();
        if (!image) continue;
        // With two sprites and five images, images 0 and 1 show and 2 to 4 are hidden.
        bool shown = i < spriteList.size();
        if (shown) image->sprite = spriteList[i];
        if (auto* o = image->sceneObject()) o->SetActive(shown);
    }
}

void RankingBanner::SetPlayer(bool isPlayer) {
    if (auto* bg = background.get()) bg->sprite = engine::Resources::LoadSprite(isPlayer ? playerSprite : normalSprite);
}

LUMIROSE_COMPONENT(RankingBanner, "RankingBanner") {
    t.base<Framework::SystemBehaviour>();
    t.field("rankText", &RankingBanner::rankText);
    t.field("nameText", &RankingBanner::nameText);
    t.field("pointText", &RankingBanner::pointText);
    t.field("imageList", &RankingBanner::imageList);
    t.field("background", &RankingBanner::background);
    t.field("normalSprite", &RankingBanner::normalSprite);
    t.field("playerSprite", &RankingBanner::playerSprite);
}

}  // namespace Client::Game
