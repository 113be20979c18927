/*
 * Two table-driven tests pin down which text is accepted. The first gives raw bytes to the decoder
 * and expects either the exact code points, which must encode back to the same bytes, or a
 * refusal. The second runs typed names through the name check and compares the verdict, the
 * cleaned name and the flag for stripped controls. The checks are non-fatal and print the row, so
 * one failing row does not hide the rest.
 */
#include "engine/core/TextRules.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(TextRules, DecodesOnlyStrictUtf8)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::u32string codePoints;  // empty with valid = false: refused
        bool valid;
    };
    // Several rows sit on both sides of a limit: ED 9F BF is U+D7FF, while ED A0 80 would be
    // U+D800, a surrogate; F4 8F BF BF is U+10FFFF, while F4 90 80 80 would be U+110000. A literal
    // is split where the next letter, such as "b", would be read as part of the hex escape.
    const Case cases[] = {
        {"ASCII", "abc", U"abc", true},
        {"two, three and four bytes", "\xC3\xA9\xE6\x98\x9F\xF0\x9F\x8C\xB8", U"\u00E9\u661F\U0001F338", true},
        {"the last code point", "\xF4\x8F\xBF\xBF", U"\U0010FFFF", true},
        {"the last before the surrogates", "\xED\x9F\xBF", U"\uD7FF", true},
        {"the first after them", "\xEE\x80\x80", U"\uE000", true},
        {"a high surrogate", "a\xED\xA0\x80" "b", U"", false},
        {"a low surrogate", "\xED\xBF\xBF", U"", false},
        {"above U+10FFFF", "\xF4\x90\x80\x80", U"", false},
        {"F5 and above", "\xF5\x80\x80\x80", U"", false},
        {"an overlong NUL", "\xC0\x80", U"", false},
        {"an overlong three-byte form", "\xE0\x80\xAF", U"", false},
        {"an overlong four-byte form", "\xF0\x8F\xBF\xBF", U"", false},
        {"a lone continuation byte", "\x80", U"", false},
        {"cut short", "\xE6\x98", U"", false},
        {"a continuation missing in the middle", "\xE6" "a\x9F", U"", false},
        {"FF", "\xFF", U"", false},
    };
    for (const auto& c : cases) {
        const auto decoded = TextRules::Decode(c.bytes);
        EXPECT_EQ(decoded.has_value(), c.valid) << c.name;
        // A refused row holds no value to dereference; one accepted by mistake has already failed
        // above.
        if (decoded && c.valid) {
            EXPECT_EQ(*decoded, c.codePoints) << c.name;
            EXPECT_EQ(TextRules::Encode(*decoded), c.bytes) << c.name;
        }
    }
}

TEST(TextRules, NamesAreTrimmedStrippedOfControlsAndRefusedWhenInvisibleOrReordering)
{
    using Problem = TextRules::NameCheck::Problem;
    struct Case {
        const char* typed;
        Problem problem;
        const char* cleaned;
        bool stripped;
    };
    // Trimming alone, even of a tab or newline at the end, leaves the flag false; a control
    // removed from the text sets it. The limit counts characters after cleaning: twelve of them
    // plus \x01 pass, though they take 37 bytes, and thirteen do not. Each refused row expects an
    // empty cleaned name.
    const Case cases[] = {
        {"  星光  ", Problem::None, "星光", false},
        {"\u3000月影\t\n", Problem::None, "月影", false},
        {"a\x07" "b", Problem::None, "ab", true},
        {"a\x1b[1mb", Problem::None, "a[1mb", true},
        {"x\xC2\x85y", Problem::None, "xy", true},         // a C1 control
        {"x\u2028y", Problem::None, "xy", true},           // the line separator
        {"a \x01 b", Problem::None, "a  b", true},
        {"\x01\x02", Problem::Empty, "", true},
        {"", Problem::Empty, "", false},
        {"\u200B", Problem::Invisible, "", false},
        {"\u200B\u200C\u200D\u2060\uFEFF\u00AD", Problem::Invisible, "", false},
        {"\uFE0F\U000E0041", Problem::Invisible, "", false},  // a variation selector and a tag
        {"\u3164", Problem::Invisible, "", false},            // the Hangul filler
        {"a\u200Db", Problem::None, "a\u200Db", false},       // a joiner inside a visible name stays
        {"abc\u202Egnp.exe", Problem::Bidi, "", false},
        {"\u202Aa", Problem::Bidi, "", false},
        {"a\u2066b\u2069", Problem::Bidi, "", false},
        {"a\xED\xA0\x80", Problem::NotUtf8, "", false},
        {"一二三四五六七八九十一二", Problem::None, "一二三四五六七八九十一二", false},
        {"一二三四五六七八九十一二三", Problem::TooLong, "", false},
        {"一二三四五六七八九十一二\x01", Problem::None, "一二三四五六七八九十一二", true},
    };
    for (const auto& c : cases) {
        const auto check = TextRules::CheckName(c.typed, 12);
        EXPECT_EQ(check.problem, c.problem) << c.typed;
        EXPECT_EQ(check.cleaned, c.cleaned) << c.typed;
        EXPECT_EQ(check.strippedControls, c.stripped) << c.typed;
    }
}

}  // namespace
}  // namespace engine
