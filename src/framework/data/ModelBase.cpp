/*
 * Gives the base row its key, copying and JSON form, and converts single JSON values to column
 * types under strict checks. Initialize and ToDict share one static column set, and Clone chains
 * the two. The Read functions leave the output untouched on failure and put a phrase such as
 * "expects a number, got null" in the reason, for the caller to complete with the place.
 */
#include "framework/data/ModelBase.h"

#include <cmath>
#include <limits>

namespace Client::Framework {

namespace {

const ColumnSet<ModelBase>& BaseColumns() {
    static const ColumnSet<ModelBase> columns{};
    return columns;
}

// The limit counts bytes: a text of 41 keeps its first 40 and gains "...", while one of 40 stays
// whole.
std::string Shorten(std::string text) {
    constexpr std::size_t limit = 40;
    if (text.size() > limit) text = text.substr(0, limit) + "...";
    return text;
}

}  // namespace

ModelBase& ModelBase::operator=(const ModelBase& other) {
    id = other.id;
    // The cached key belongs to the old id, so it is dropped here and made again on the next
    // request.
    _dictionaryKey.reset();
    return *this;
}

// The key is made on the first call and then kept. A plain write to id does not refresh it, so id
// must be final before a row is added to a ModelDict.
const std::string& ModelBase::DictionaryKey() const {
    if (!_dictionaryKey) _dictionaryKey = std::to_string(id);
    return *_dictionaryKey;
}

bool ModelBase::Initialize(const nlohmann::json& row, std::string& error) {
    return BaseColumns().Read(*this, row, error);
}

bool ModelBase::Initialize(const nlohmann::json& row) {
    std::string ignored;
    return Initialize(row, ignored);
}

nlohmann::json ModelBase::ToDict() const { return BaseColumns().Write(*this); }

// The copy is a plain ModelBase filled through the JSON form, so it takes over only the base
// columns.
std::unique_ptr<ModelBase> ModelBase::Clone() const {
    auto copy = std::make_unique<ModelBase>();
    (void)copy->Initialize(ToDict());
    return copy;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // tolower is undefined for negative values, which a plain char can hold for non-ASCII
        // bytes, hence the cast to unsigned char.
        auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

namespace ColumnReader {

std::string Describe(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::string:
            return "text \"" + Shorten(value.get_ref<const std::string&>()) + "\"";
        case nlohmann::json::value_t::array:
            return "an array";
        case nlohmann::json::value_t::object:
            return "an object";
        case nlohmann::json::value_t::boolean:
            return value.get<bool>() ? "true" : "false";
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
        case nlohmann::json::value_t::number_float:
            return "the number " + Shorten(value.dump());
        default:
            return "an unreadable value";
    }
}

bool ReadInt(const nlohmann::json& value, int& out, std::string& why) {
    constexpr auto min = std::numeric_limits<int>::min();
    constexpr auto max = std::numeric_limits<int>::max();
    // Unsigned has to be tested first, because is_number_integer is true for unsigned values too,
    // and a huge one read as int64 would wrap. So 3000000000 is refused against 2147483647, and -5
    // takes the second branch. 5.0 is stored as a float and matches neither.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(max)) {
            why = "holds " + Describe(value) + ", outside the int range";
            return false;
        }
        out = static_cast<int>(number);
        return true;
    }
    if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        if (number < min || number > max) {
            why = "holds " + Describe(value) + ", outside the int range";
            return false;
        }
        out = static_cast<int>(number);
        return true;
    }
    why = "expects an integer, got " + Describe(value);
    return false;
}

bool ReadFloat(const nlohmann::json& value, float& out, std::string& why) {
    if (!value.is_number()) {
        why = "expects a number, got " + Describe(value);
        return false;
    }
    const auto number = value.get<double>();
    // The range is tested on the double, before narrowing: 1e39 is refused, while a value such as
    // 0.1 is merely rounded to the nearest float.
    if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max()) {
        why = "holds " + Describe(value) + ", outside the float range";
        return false;
    }
    out = static_cast<float>(number);
    return true;
}

bool ReadText(const nlohmann::json& value, std::string& out, std::string& why) {
    if (value.is_string()) {
        out = value.get<std::string>();
        return true;
    }
    if (value.is_number()) {
        // Spreadsheets export numeric-looking cells as numbers; the column still wants the digits.
        out = value.dump();
        return true;
    }
    why = "expects a text, got " + Describe(value);
    return false;
}

bool ReadBool(const nlohmann::json& value, bool& out, std::string& why) {
    // There is no conversion: 0, 1 and the text "true" are all refused.
    if (!value.is_boolean()) {
        why = "expects true or false, got " + Describe(value);
        return false;
    }
    out = value.get<bool>();
    return true;
}

}  // namespace ColumnReader

}  // namespace Client::Framework
