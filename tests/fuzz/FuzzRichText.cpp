// Labels: any text, markup or not, lays out at any box width without crashing, and the laid-out
// lines hold exactly the characters the text shows, in order.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "engine/render/Font.h"
#include "engine/render/TextLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)lumirose::fuzz::HeadlessEngine();  // brings up the font
    if (size < 1 || size > 4096) return 0;
    const float width = static_cast<float>(data[0]) * 4.0f;  // 0 (no wrapping) to 1020
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    engine::TextStyle style;
    style.fontSize = 24;
    const auto lay = engine::LayoutText(text, style, width, 200);
    const std::string shown = engine::StripRichText(text);
    std::string laid;
    for (const auto& line : lay.lineTexts) laid += line;
    // The lines keep every shown character but the line breaks and the spaces at a wrap.
    auto squeeze = [](const std::string& s) {
        std::string out;
        for (char c : s)
            if (c != '\n' && c != ' ') out += c;
        return out;
    };
    if (engine::DecodeUtf8(squeeze(laid)) != engine::DecodeUtf8(squeeze(shown))) std::abort();
    if (lay.lines != static_cast<int>(lay.lineTexts.size())) std::abort();
    return 0;
}
