#pragma once

// Named values of the scenario scripts, kept in the saved preferences under their own names.

#include <map>
#include <string>
#include <vector>

#include "framework/core/Singleton.h"
#include "framework/scripts/ScriptData.h"

namespace Client::Framework {

class ScriptVar : public SceneSingleton<ScriptVar> {
public:
    enum class ValueType { Int = 0, Float = 1, String = 2 };

    std::map<std::string, int> varInts;
    std::map<std::string, float> varFloats;
    std::map<std::string, std::string> varStrings;

    // Each row of the table by its type ("Int", "Float", "String"): the saved value when there is one,
    // otherwise the row's default. Rows of any other type are left out.
    void Load(const std::vector<ScriptData::Var>& table);

    [[nodiscard]] int GetInt(const std::string& key) const;
    [[nodiscard]] float GetFloat(const std::string& key) const;
    [[nodiscard]] std::string GetString(const std::string& key) const;
    [[nodiscard]] bool IsInt(const std::string& key) const { return varInts.count(key) > 0; }
    [[nodiscard]] bool IsFloat(const std::string& key) const { return varFloats.count(key) > 0; }
    [[nodiscard]] bool IsString(const std::string& key) const { return varStrings.count(key) > 0; }
    [[nodiscard]] bool IsDefined(const std::string& key) const { return IsInt(key) || IsFloat(key) || IsString(key); }
    // Each setter saves at once.
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);
    void AllSave();

    // "" → 0; otherwise substituted, then read as an integer, else a number truncated toward zero, else 0.
    [[nodiscard]] int IntParse(const std::string& arg) const;
    // "" → 0; otherwise substituted, then read as a number, else 0.
    [[nodiscard]] float FloatParse(const std::string& arg) const;
    // Every "$name$" replaced by the variable's value (int, then float, then text; "" when undefined).
    // A "$" with no closing partner stays as it is, with the rest of the text.
    [[nodiscard]] std::string ReplaceString(const std::string& text) const;
    // The names between pairs of "$" that no variable has.
    [[nodiscard]] std::vector<std::string> UndefinedNames(const std::string& text) const;
};

}  // namespace Client::Framework
