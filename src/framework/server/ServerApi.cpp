/*
 * Turns API paths into addresses, posts forms through Restful and picks values out of the plain
 * text answers. An answer may hold a NAME:KEY line besides its "value=" or "url=" piece: ReadKey
 * goes line by line, while the other readers split the whole body at "=". The readers keep no
 * state and give an empty result for text they do not accept.
 */
#include "framework/server/ServerApi.h"

#include <algorithm>

#include "engine/core/Settings.h"
#include "engine/core/TextRules.h"

namespace Client::Framework {

std::string ServerConfig::BaseURL() { return engine::Settings::GetString("server.baseURL"); }

std::string ServerApi::Url(const std::string& path) { return BaseURL() + path; }

void ServerApi::Post(const std::string& path, const Fields& fields, std::function<void(const Response&)> onDone) {
    Restful::Instance()->POST(Url(path), fields, [onDone = std::move(onDone)](const RestRequest& request) {
        if (onDone) onDone(request);
    });
}

std::string ServerApi::SecondPiece(const std::string& body) {
    const auto first = body.find('=');
    if (first == std::string::npos) return "";
    const auto second = body.find('=', first + 1);
    // "value=120=x" gives "120"; with a single "=" the piece runs to the end of the body, line
    // breaks included.
    return body.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
}

std::string ServerApi::ReadKey(const std::string& body, const std::string& name) {
    const std::string prefix = name + ":";
    size_t at = 0;
    while (at < body.size()) {
        const size_t end = std::min(body.find('\n', at), body.size());
        if (body.compare(at, prefix.size(), prefix) == 0) {
            // In "devicekey:ab12" followed by a line break, the prefix is 10 long and the line
            // ends at 14, so the key is the 4 characters "ab12".
            const std::string key = body.substr(at + prefix.size(), end - at - prefix.size());
            const bool hex =
                !key.empty() && key.size() <= 128 && key.find_first_not_of("0123456789abcdef") == std::string::npos;
            // The first line with the right name decides: upper-case digits, over 128 characters
            // or a trailing carriage return give "" without a look at later lines.
            return hex ? key : "";
        }
        at = end + 1;
    }
    return "";
}

namespace {

// A piece the game keeps (a user id, a password it shows, an address it opens): strict UTF-8 without
// control characters (blanks aside, which the readers trim) and of a sensible length, or no answer.
std::optional<std::string> Readable(const std::string& piece) {
    const auto decoded = engine::TextRules::Decode(piece);
    // The limit counts bytes, not characters.
    if (!decoded || piece.size() > ServerApi::MaxPieceBytes) return std::nullopt;
    for (char32_t c : *decoded) {
        const bool blank = c == '\t' || c == '\n' || c == '\r';
        if ((engine::TextRules::IsControl(c) && !blank) || engine::TextRules::IsBidiControl(c)) return std::nullopt;
    }
    return piece;
}

}  // namespace

std::optional<std::string> ServerApi::ReadValue(const std::string& body) {
    if (body.find("value=") == std::string::npos) return std::nullopt;
    return Readable(SecondPiece(body));
}

std::optional<std::string> ServerApi::ReadUrl(const std::string& body) {
    if (body.find("url=") == std::string::npos) return std::nullopt;
    return Readable(SecondPiece(body));
}

}  // namespace Client::Framework
