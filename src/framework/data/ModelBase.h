#pragma once

// Rows of the master tables. Every row kind lists its columns once (name, type, member);
// filling a row from JSON, writing it back and cloning all run off that one list.

#include <array>
#include <cctype>
#include <cstddef>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace Client::Framework {

enum class ColumnType { Int, Float, Text, Bool };

class ModelBase {
public:
    int id = -1;

    ModelBase() = default;
    ModelBase(const ModelBase& other) : id(other.id) {}
    ModelBase& operator=(const ModelBase& other);
    virtual ~ModelBase() = default;

    // The row's key in its table: the id in decimal, fixed at the first request.
    [[nodiscard]] virtual const std::string& DictionaryKey() const;
    // Fills the columns from one row object of a master file. On false, `error` names the column
    // and what was wrong; the row is then half-filled and must be thrown away.
    [[nodiscard]] virtual bool Initialize(const nlohmann::json& row, std::string& error);
    [[nodiscard]] bool Initialize(const nlohmann::json& row);
    // Every column as name -> value.
    [[nodiscard]] virtual nlohmann::json ToDict() const;
    // A new row of the same kind filled from ToDict().
    [[nodiscard]] virtual std::unique_ptr<ModelBase> Clone() const;
    // Checks that need the whole row (an enumeration column naming no member, say). A table refuses
    // a row that fails here.
    [[nodiscard]] virtual bool Validate(std::string& error) const { return true; }

private:
    mutable std::optional<std::string> _dictionaryKey;
};

// Conversions from one JSON member to a column. Each answers false with a reason when the value
// does not fit the column (a text in an int column, an array anywhere, ...).
namespace ColumnReader {
[[nodiscard]] bool ReadInt(const nlohmann::json& value, int& out, std::string& why);
[[nodiscard]] bool ReadFloat(const nlohmann::json& value, float& out, std::string& why);
[[nodiscard]] bool ReadText(const nlohmann::json& value, std::string& out, std::string& why);
[[nodiscard]] bool ReadBool(const nlohmann::json& value, bool& out, std::string& why);
[[nodiscard]] std::string Describe(const nlohmann::json& value);
}  // namespace ColumnReader

template <class Row>
class Column {
public:
    using Member = std::variant<int Row::*, float Row::*, std::string Row::*, bool Row::*>;

    Column(std::string name, int Row::*member) : _name(std::move(name)), _member(member) {}
    Column(std::string name, float Row::*member) : _name(std::move(name)), _member(member) {}
    Column(std::string name, std::string Row::*member) : _name(std::move(name)), _member(member) {}
    Column(std::string name, bool Row::*member) : _name(std::move(name)), _member(member) {}

    [[nodiscard]] const std::string& Name() const { return _name; }
    [[nodiscard]] ColumnType Type() const { return static_cast<ColumnType>(_member.index()); }

    [[nodiscard]] bool Read(Row& row, const nlohmann::json& value, std::string& why) const {
        return std::visit([&](auto member) { return ReadInto(row.*member, value, why); }, _member);
    }

    [[nodiscard]] nlohmann::json Write(const Row& row) const {
        return std::visit([&](auto member) { return nlohmann::json(row.*member); }, _member);
    }

    [[nodiscard]] const std::string* Text(const Row& row) const {
        auto member = std::get_if<std::string Row::*>(&_member);
        return member ? &(row.**member) : nullptr;
    }

private:
    static bool ReadInto(int& out, const nlohmann::json& v, std::string& why) {
        return ColumnReader::ReadInt(v, out, why);
    }
    static bool ReadInto(float& out, const nlohmann::json& v, std::string& why) {
        return ColumnReader::ReadFloat(v, out, why);
    }
    static bool ReadInto(std::string& out, const nlohmann::json& v, std::string& why) {
        return ColumnReader::ReadText(v, out, why);
    }
    static bool ReadInto(bool& out, const nlohmann::json& v, std::string& why) {
        return ColumnReader::ReadBool(v, out, why);
    }

    std::string _name;
    Member _member;
};

// The columns of one row kind; "id" always comes first.
template <class Row>
class ColumnSet {
public:
    ColumnSet(std::initializer_list<Column<Row>> columns = {}) {
        _columns.emplace_back("id", static_cast<int Row::*>(&Row::id));
        _columns.insert(_columns.end(), columns.begin(), columns.end());
    }

    [[nodiscard]] const std::vector<Column<Row>>& All() const { return _columns; }

    [[nodiscard]] const Column<Row>* Find(std::string_view name) const {
        for (const auto& column : _columns)
            if (column.Name() == name) return &column;
        return nullptr;
    }

    // Members named like a column are converted; other members are ignored; absent or null
    // members leave the column's default in place.
    [[nodiscard]] bool Read(Row& row, const nlohmann::json& object, std::string& error) const {
        if (!object.is_object()) {
            error = "row is not a JSON object but " + ColumnReader::Describe(object);
            return false;
        }
        for (const auto& column : _columns) {
            auto found = object.find(column.Name());
            if (found == object.end() || found->is_null()) continue;
            std::string why;
            if (!column.Read(row, *found, why)) {
                error = "column \"" + column.Name() + "\" " + why;
                return false;
            }
        }
        return true;
    }

    [[nodiscard]] nlohmann::json Write(const Row& row) const {
        nlohmann::json dict = nlohmann::json::object();
        for (const auto& column : _columns) dict[column.Name()] = column.Write(row);
        return dict;
    }

private:
    std::vector<Column<Row>> _columns;
};

// Base of every concrete row kind: `Row` supplies `static const ColumnSet<Row>& Columns()`.
template <class Row>
class ColumnModel : public ModelBase {
public:
    using ModelBase::Initialize;

    [[nodiscard]] bool Initialize(const nlohmann::json& row, std::string& error) override {
        return Row::Columns().Read(static_cast<Row&>(*this), row, error);
    }

    [[nodiscard]] nlohmann::json ToDict() const override {
        return Row::Columns().Write(static_cast<const Row&>(*this));
    }

    [[nodiscard]] std::unique_ptr<ModelBase> Clone() const override {
        auto copy = std::make_unique<Row>();
        std::string ignored;
        (void)copy->Initialize(ToDict(), ignored);
        return copy;
    }
};

// Enumeration columns hold a member's name as text. The tables say per column whether the
// match is exact or ignores letter case.
template <class E>
using NamedMember = std::pair<std::string_view, E>;

[[nodiscard]] bool EqualsIgnoreCase(std::string_view a, std::string_view b);

template <class E, std::size_t N>
[[nodiscard]] std::optional<E> ParseMemberName(std::string_view text, const std::array<NamedMember<E>, N>& names,
                                               bool ignoreCase = false) {
    for (const auto& [name, value] : names)
        if (ignoreCase ? EqualsIgnoreCase(text, name) : text == name) return value;
    return std::nullopt;
}

template <class E, std::size_t N>
[[nodiscard]] constexpr std::string_view MemberName(E value, const std::array<NamedMember<E>, N>& names) {
    for (const auto& [name, member] : names)
        if (member == value) return name;
    return {};
}

}  // namespace Client::Framework
