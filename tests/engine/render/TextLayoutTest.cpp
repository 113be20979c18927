// Laying out labels: the rich-text subset a label understands (and what it shows as typed), and
// where lines break in Chinese and Latin text.
#include <numeric>

#include "engine/core/EngineFixture.h"
#include "engine/render/Font.h"
#include "engine/render/TextLayout.h"

namespace {

using engine::LayoutText;
using engine::StripRichText;
using engine::TextStyle;

TEST(RichText, ShowsTheCharactersOfWhatItAppliesAndTypedTextOtherwise)
{
    struct Case {
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"+0% <color=aqua><size=12>5%</size></color>\n", "+0% 5%\n"},
        {"<color=#ff000080>a</color><color=#00ff00>b</color>", "ab"},
        {"<color=\"red\">a</color>", "a"},
        {"<b>a</b><i>b</i><b><i>c</i></b>", "abc"},
        {"<size=12>left open", "left open"},
        {"<unknown>a</unknown>", "<unknown>a</unknown>"},
        {"a < b > c", "a < b > c"},
        {"<color=aqua", "<color=aqua"},
        {"<color=notacolour>a", "<color=notacolour>a"},
        {"<size=big>a", "<size=big>a"},
        // Tags that do not nest: the whole text as typed.
        {"<b><i>a</b></i>", "<b><i>a</b></i>"},
        {"</b>a", "</b>a"},
        {"<color=red>a</size>", "<color=red>a</size>"},
        {"<color=nope>a</color>", "<color=nope>a</color>"},
        {"<b>a</b></b>", "<b>a</b></b>"},
        {"<<b>>", "<>"},
        {"<i>" + std::string(64, 'x'), std::string(64, 'x')},
        {"<color=#" + std::string(70, 'f') + ">a", "<color=#" + std::string(70, 'f') + ">a"},
    };
    for (const auto& c : cases) EXPECT_EQ(StripRichText(c.text), c.shown) << c.text;
    TextStyle plain;
    plain.richText = false;
    EXPECT_EQ(LayoutText("<b>a</b>", plain, 0, 0).lineTexts, (std::vector<std::string>{"<b>a</b>"}));
}

class Layout : public enginetest::EngineTest {
protected:
    // The advance of one CJK character at the style's size: boxes are measured in them.
    float Em() { return static_cast<float>(engine::FontLibrary::Get().Glyph(0x4E00, style.fontSize, false)->advance); }
    std::vector<std::string> Lines(const std::string& text, float ems) { return LayoutText(text, style, ems * Em(), 0).lineTexts; }

    TextStyle style;
};

TEST_F(Layout, TagsStyleTheCharactersTheyHold)
{
    auto lay = LayoutText("<color=aqua>a</color>b<size=48><i>c</i></size><b>d</b>", style, 0, 0);
    ASSERT_EQ(lay.quads.size(), 4u);
    EXPECT_EQ(lay.quads[0].color, (engine::Color{0, 1, 1, 1}));
    EXPECT_EQ(lay.quads[1].color, style.color);
    EXPECT_GT(lay.quads[2].sh, lay.quads[1].sh) << "<size=48> is larger";
    EXPECT_GT(lay.quads[2].slant, 0.0f) << "<i> leans";
    EXPECT_EQ(lay.quads[1].slant, 0.0f);
    EXPECT_EQ(lay.quads[3].color, style.color);
    auto typed = LayoutText("<b><i>x</b></i>", style, 0, 0);
    EXPECT_EQ(typed.quads.size(), 15u) << "a wrong nesting draws every character it has";
}

TEST_F(Layout, LinesBreakByTheCjkRules)
{
    struct Case {
        const char* name;
        const char* text;
        float ems;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"closing punctuation stays with its character", "一二三四五六。七八九", 6, {"一二三四五", "六。七八九"}},
        {"an opening bracket goes with what it opens", "一二三四「五六」", 5, {"一二三四", "「五六」"}},
        {"a last line of one character takes two more", "一二三四五六七", 6, {"一二三四", "五六七"}},
        {"a last line of two characters takes two more", "一二三四五六七八", 6, {"一二三四", "五六七八"}},
        {"a last line of three characters takes one more", "一二三四五六七八九", 6, {"一二三四五", "六七八九"}},
        {"the two last lines are balanced", "一二三四", 3, {"一二", "三四"}},
        {"balanced only where the rules allow a break", "一二三四五「六七」", 7, {"一二三四五", "「六七」"}},
        {"a short last line of a paragraph before a break", "一二三四五六七\n八九十", 6, {"一二三四", "五六七", "八九十"}},
        {"punctuation after a break joins the line before", "欢迎来到这里\n！这个游戏", 20, {"欢迎来到这里！", "这个游戏"}},
        {"a wide box keeps one line", "一二三，四五六。", 20, {"一二三，四五六。"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Lines(c.text, c.ems), c.lines) << c.name;
}

TEST_F(Layout, RulesHoldAtEveryWidth)
{
    const std::string texts[] = {
        "欢迎来到lumirose\n！这个游戏是收集由图像生成AI制作的偶像\n简单的卡牌游戏\n\n一味地抽取卡牌\n收集偶像吧！",
        "没有符合「全部的、已经升级的卡牌」的偶像。（之后可以从菜单画面进行变更）",
        "Tap the card to rename it, then play the slideshow of that idol.",
    };
    const std::u32string closing = U"，。、！？：；）」』】》…", opening = U"（「『【《";
    for (const auto& text : texts) {
        for (float ems = 6; ems <= 16; ems += 1) {
            SCOPED_TRACE(text + " in " + std::to_string(ems) + " em");
            auto lay = LayoutText(text, style, ems * Em(), 0);
            std::string joined;
            std::vector<std::vector<uint32_t>> lines;
            for (const auto& line : lay.lineTexts) {
                joined += line;
                lines.push_back(engine::DecodeUtf8(line));
            }
            for (size_t i = 0; i < lines.size(); ++i) {
                if (lines[i].empty()) continue;
                EXPECT_EQ(closing.find(static_cast<char32_t>(lines[i].front())), std::u32string::npos) << "line " << i << " starts with closing punctuation";
                EXPECT_EQ(opening.find(static_cast<char32_t>(lines[i].back())), std::u32string::npos) << "line " << i << " ends with an opening bracket";
            }
            for (const char* word : {"lumirose", "slideshow", "rename"})
                if (text.find(word) != std::string::npos) {
                    bool whole = false;
                    for (const auto& line : lay.lineTexts) whole |= line.find(word) != std::string::npos;
                    EXPECT_TRUE(whole) << word << " was split";
                }
            EXPECT_GE(lay.width, 0.0f);
            EXPECT_LE(lay.width, ems * Em() + 0.5f) << "a line runs out of its box";
        }
    }
}

}  // namespace
