/*
 * Fixes the rules by which a JSON row becomes a typed model. SampleModel has one column of each
 * supported type, and Initialize reads a JSON object into it, either storing each member or
 * refusing the row with an error that names the column. ToDict turns the model back into JSON,
 * which is how the stored values are compared. The remaining tests cover the cached key, cloning
 * and the lookup of enum members by name.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/data/ModelBase.h"

namespace Client::Framework {
namespace {

class SampleModel : public ColumnModel<SampleModel> {
public:
    int count = 0;
    float ratio = 0.0f;
    std::string label;
    bool flag = false;

    static const ColumnSet<SampleModel>& Columns()
    {
        // The JSON name and the field are tied together only here; a field left out of this list
        // is not filled from a row.
        static const ColumnSet<SampleModel> columns{
            {"count", &SampleModel::count}, {"ratio", &SampleModel::ratio}, {"label", &SampleModel::label}, {"flag", &SampleModel::flag}};
        return columns;
    }
};

// One member of a row and what should become of it. The value is raw JSON, so its quotes matter: 7
// is a number and "7" in quotes is a text.
struct ConversionCase {
    const char* name;
    const char* column;
    const char* value;  // JSON text of the member
    bool accepted;
    const char* expected;  // JSON of the stored column, or a fragment of the refusal
};

class ColumnConversion : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(ColumnConversion, StoresOrRefusesTheMember)
{
    const auto& c = GetParam();
    // For the first case this gives {"id": 5, "count": 7}. The id is always valid, so only the
    // column under test can cause a refusal.
    const auto row = nlohmann::json::parse(std::string("{\"id\": 5, \"") + c.column + "\": " + c.value + "}");
    SampleModel model;
    std::string error;
    const bool ok = model.Initialize(row, error);
    ASSERT_EQ(ok, c.accepted) << error;
    if (c.accepted) {
        // Both sides are compared as JSON values, where 2 and 2.0 are equal. The real numbers
        // used, 0.25 and 2, are exact in a float, so no tolerance is needed.
        EXPECT_EQ(model.ToDict().at(c.column), nlohmann::json::parse(c.expected));
    } else {
        // The error must name the column in quotes as well as give the reason, so that a bad cell
        // can be found in a large table.
        EXPECT_NE(error.find(std::string("\"") + c.column + "\""), std::string::npos) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

// Integer columns take whole numbers from -2147483648 to 2147483647 and refuse 3.0, because it is
// written as a real. Float columns also take integers, but 1e300 is too big for a float although
// it fits a double. Text columns take numbers and keep their digits: 12345678901234567890 is
// beyond a signed 64-bit integer and still comes out whole. Bool columns take only true and false.
// A null counts as a missing member and leaves the default.
INSTANTIATE_TEST_SUITE_P(
    Cases, ColumnConversion,
    ::testing::Values(
        ConversionCase{"IntFromInteger", "count", "7", true, "7"},
        ConversionCase{"IntFromNegative", "count", "-2147483648", true, "-2147483648"},
        ConversionCase{"IntAboveRange", "count", "2147483648", false, "outside the int range"},
        ConversionCase{"IntFromReal", "count", "3.0", false, "expects an integer"},
        ConversionCase{"IntFromText", "count", "\"7\"", false, "expects an integer, got text \"7\""},
        ConversionCase{"IntFromArray", "count", "[1]", false, "an array"},
        ConversionCase{"IntFromBool", "count", "true", false, "expects an integer"},
        ConversionCase{"FloatFromInteger", "ratio", "2", true, "2.0"},
        ConversionCase{"FloatFromReal", "ratio", "0.25", true, "0.25"},
        ConversionCase{"FloatFromText", "ratio", "\"0.5\"", false, "expects a number"},
        ConversionCase{"FloatBeyondRange", "ratio", "1e300", false, "outside the float range"},
        ConversionCase{"TextFromText", "label", "\"星光\"", true, "\"星光\""},
        ConversionCase{"TextFromInteger", "label", "42", true, "\"42\""},
        ConversionCase{"TextFromNegative", "label", "-7", true, "\"-7\""},
        ConversionCase{"TextFromReal", "label", "1.5", true, "\"1.5\""},
        ConversionCase{"TextFromHugeInteger", "label", "12345678901234567890", true, "\"12345678901234567890\""},
        ConversionCase{"TextFromBool", "label", "true", false, "expects a text"},
        ConversionCase{"TextFromObject", "label", "{\"a\": 1}", false, "an object"},
        ConversionCase{"BoolFromTrue", "flag", "true", true, "true"},
        ConversionCase{"BoolFromFalse", "flag", "false", true, "false"},
        ConversionCase{"BoolFromNumber", "flag", "1", false, "expects true or false"},
        ConversionCase{"BoolFromText", "flag", "\"true\"", false, "expects true or false"},
        ConversionCase{"NullKeepsDefault", "count", "null", true, "0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ModelBase, MissingColumnsKeepDefaultsAndUnknownMembersAreIgnored)
{
    SampleModel model;
    // Names match by exact case, so "Count" does not reach count. The id inside "nested" is not
    // the row's own either, and id stays at -1.
    ASSERT_TRUE(model.Initialize(nlohmann::json::parse(R"({"label": "x", "Count": 9, "extra": [1, 2], "nested": {"id": 4}})")));
    EXPECT_EQ(model.id, -1);
    EXPECT_EQ(model.count, 0);
    EXPECT_EQ(model.ratio, 0.0f);
    EXPECT_EQ(model.label, "x");
    EXPECT_FALSE(model.flag);
}

TEST(ModelBase, RefusesARowThatIsNotAnObject)
{
    SampleModel model;
    std::string error;
    // An array is refused before any column is looked at, so the reason speaks of the row and not
    // of a column.
    EXPECT_FALSE(model.Initialize(nlohmann::json::array({1, 2}), error));
    EXPECT_NE(error.find("not a JSON object"), std::string::npos) << error;
}

TEST(ModelBase, DictionaryKeyIsTheIdInDecimalAndStaysOnceAsked)
{
    SampleModel model;
    ASSERT_TRUE(model.Initialize(nlohmann::json::parse(R"({"id": 1002})")));
    EXPECT_EQ(model.DictionaryKey(), "1002");
    // The key is made from the id on the first call and then kept, so changing the id afterwards
    // does not alter it. Set the id before anything asks for the key.
    model.id = 7;
    EXPECT_EQ(model.DictionaryKey(), "1002");
    EXPECT_EQ(SampleModel().DictionaryKey(), "-1");
}

TEST(ModelBase, CloneIsANewRowOfTheSameKindWithEqualColumns)
{
    SampleModel model;
    ASSERT_TRUE(model.Initialize(nlohmann::json::parse(R"({"id": 3, "count": 4, "ratio": 0.5, "label": "樱", "flag": true})")));
    const auto copy = model.Clone();
    // Clone returns a base pointer; the cast shows that the copy is a SampleModel and not a bare
    // base row.
    const auto* typed = dynamic_cast<const SampleModel*>(copy.get());
    ASSERT_NE(typed, nullptr);
    EXPECT_NE(typed, &model);
    EXPECT_EQ(typed->ToDict(), model.ToDict());
    // Comparing with the source row as well proves that ToDict includes the id and leaves no
    // column out, which equality of the two models alone would not show.
    EXPECT_EQ(model.ToDict(), nlohmann::json::parse(R"({"id": 3, "count": 4, "ratio": 0.5, "label": "樱", "flag": true})"));
}

TEST(MemberNames, ExactOrIgnoringCase)
{
    enum class Kind { Alpha, Beta };
    static constexpr std::array<NamedMember<Kind>, 2> names{{{"Alpha", Kind::Alpha}, {"Beta", Kind::Beta}}};
    EXPECT_EQ(ParseMemberName("Beta", names), Kind::Beta);
    // Case matters unless the third argument is true.
    EXPECT_EQ(ParseMemberName("beta", names), std::nullopt);
    EXPECT_EQ(ParseMemberName("BETA", names, true), Kind::Beta);
    // Ignoring case does not allow a shortened name: the whole word has to match.
    EXPECT_EQ(ParseMemberName("Bet", names, true), std::nullopt);
    EXPECT_EQ(MemberName(Kind::Alpha, names), "Alpha");
}

}  // namespace
}  // namespace Client::Framework
