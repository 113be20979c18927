#include "framework/server/ServerApi.h"

#include "engine/core/Settings.h"
#include "engine/core/TextRules.h"

namespace Client::Framework {

std::string ServerConfig::BaseURL() { return engine::Settings::GetString("server.baseURL"); }

std::string ServerApi::Url(const std::string& path) { return BaseURL() + path; }

void ServerApi::Post(const std::string& path, const Fields& fields, std::function<void(const Response&)> onDone)
{
    Restful::Instance()->POST(Url(path), fields, [onDone = std::move(onDone)](const RestRequest& request) {
        if (onDone) onDone(request);
    });
}

std::string ServerApi::SecondPiece(const std::string& body)
{
    const auto first = body.find('=');
    if (first == std::string::npos) return "";
    const auto second = body.find('=', first + 1);
    return body.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
}

namespace {

// A piece the game keeps (a user id, a password it shows, an address it opens): strict UTF-8 without
// control characters (blanks aside, which the readers trim) and of a sensible length, or no answer.
std::optional<std::string> Readable(const std::string& piece)
{
    const auto decoded = engine::TextRules::Decode(piece);
    if (!decoded || piece.size() > ServerApi::MaxPieceBytes) return std::nullopt;
    for (char32_t c : *decoded) {
        const bool blank = c == '\t' || c == '\n' || c == '\r';
        if ((engine::TextRules::IsControl(c) && !blank) || engine::TextRules::IsBidiControl(c)) return std::nullopt;
    }
    return piece;
}

}  // namespace

std::optional<std::string> ServerApi::ReadValue(const std::string& body)
{
    if (body.find("value=") == std::string::npos) return std::nullopt;
    return Readable(SecondPiece(body));
}

std::optional<std::string> ServerApi::ReadUrl(const std::string& body)
{
    if (body.find("url=") == std::string::npos) return std::nullopt;
    return Readable(SecondPiece(body));
}

}  // namespace Client::Framework
