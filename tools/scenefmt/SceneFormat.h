#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace scenefmt {

// The one layout of scene and template files, so that files written by hand and by tools read the
// same and differ only where their content does:
// - two spaces of indentation, one key per line;
// - keys in a fixed order: the object's identity first (name, template, type, enabled, active,
//   sortingOrder), then its placement and overrides (rect, set), rect and call keys in reading order,
//   every other key alphabetically, and the nested lists last (components, children, roots);
// - an array or object goes on one line when it fits in kWidth columns and is not an object with
//   children.
constexpr size_t kWidth = 110;

std::string Format(const nlohmann::json& doc);
// Formats a file's text; false (with the parse error in error) when it is not JSON.
bool FormatText(const std::string& text, std::string& out, std::string& error);

}  // namespace scenefmt
