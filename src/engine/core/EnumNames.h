#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One name of an enumeration value as data and scripts write it.
template <class E>
struct EnumName {
    E value;
    std::string_view name;
};

// The names of an enumeration; give a type its names by specialising this with a table:
//   template <> struct EnumNames<Slider::Direction> {
//       static constexpr EnumName<Slider::Direction> table[] = {{Slider::Direction::LeftToRight, "LeftToRight"}, ...};
//   };
// The first name listed for a value is the one written out; later ones are accepted as aliases.
template <class E>
struct EnumNames;

template <class E>
concept NamedEnum = requires {
    EnumNames<E>::table;
};

template <NamedEnum E>
[[nodiscard]] constexpr std::optional<E> EnumFromName(std::string_view name) {
    for (const auto& e : EnumNames<E>::table)
        if (e.name == name) return e.value;
    return std::nullopt;
}

// "" for a value without a name.
template <NamedEnum E>
[[nodiscard]] constexpr std::string_view NameOfEnum(E value) {
    for (const auto& e : EnumNames<E>::table)
        if (e.value == value) return e.name;
    return {};
}

// "A, B or C", for error messages.
template <NamedEnum E>
[[nodiscard]] std::string EnumNameList() {
    std::vector<std::string_view> names;
    const auto& table = EnumNames<E>::table;
    for (size_t i = 0; i < std::size(table); ++i) {
        bool alias = false;
        for (size_t k = 0; k < i; ++k) alias = alias || table[k].value == table[i].value;
        if (!alias) names.push_back(table[i].name);
    }
    std::string out;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0) out += i + 1 == names.size() ? " or " : ", ";
        out += names[i];
    }
    return out;
}

}  // namespace engine
