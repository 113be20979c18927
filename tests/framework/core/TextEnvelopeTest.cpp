/*
 * Pins down the byte layout of a text wrapped in binary records and then in Base64. Head and
 * Envelope build the expected bytes by hand, so WriteRecords and ReadRecords are each held against
 * a fixed layout and not just against each other. Wrap and Unwrap add the Base64 step on top,
 * which has its own test first. The refusal cases damage one part of a valid envelope at a time
 * and look for the matching reason.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/core/Base64.h"
#include "framework/core/TextEnvelope.h"

using Client::Framework::Base64;
using Client::Framework::TextEnvelope;

namespace {
// The records before the text, as the table lays them out, for a text of one length byte.
std::vector<uint8_t> Head(uint8_t length) {
    // These 23 bytes are the header record at indexes 0 to 16, with the version at 9, then the
    // string record from index 17, whose length sits at 22. The tests below edit bytes by these
    // indexes, so a change here moves them all.
    return {0, 1, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 1, 0, 0, 0, 0, 0, 0, 0, 6, 1, 0, 0, 0, length};
}

// Holds for texts of up to 127 bytes, because a longer one needs a second length byte. The result
// is the text plus 24 bytes: 23 in front and the end record, 11, behind.
std::vector<uint8_t> Envelope(const std::string& text) {
    auto bytes = Head(static_cast<uint8_t>(text.size()));
    for (char c : text) bytes.push_back(static_cast<uint8_t>(c));
    bytes.push_back(11);
    return bytes;
}
}  // namespace

TEST(Base64Test, StandardAlphabetWithPadding) {
    struct Case {
        std::string bytes, text;
    };
    // The lengths 0 to 4 cover each amount of padding. The last pair is there for the alphabet:
    // bits 111110 111111 111100 give 62, 63 and 60, which are '+', '/' and '8'.
    const std::vector<Case> cases = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"\xfb\xff", "+/8="},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Base64::Encode(c.bytes), c.text);
        auto back = Base64::Decode(c.text);
        ASSERT_TRUE(back) << c.text;
        EXPECT_EQ(std::string(back->begin(), back->end()), c.bytes);
    }
    // Line breaks inside and after the text are skipped.
    EXPECT_TRUE(Base64::Decode("Zm9v\r\nYg==\n"));
    // In order: a length that is no multiple of four, a foreign character, padding in the middle
    // of a group, data after the padding, and padding with no data.
    for (const char* bad : {"Zm9", "Zm9v!", "Z=9v", "Zm==Zm9v", "===="}) EXPECT_FALSE(Base64::Decode(bad)) << bad;
}

TEST(TextEnvelopeTest, ShortTextFillsTheMinimumBuffer) {
    auto bytes = TextEnvelope::WriteRecords("abc");
    ASSERT_EQ(bytes.size(), 256u);
    auto expected = Envelope("abc");
    // Only the first 27 bytes, 3 of text and 24 around them, are records; the loop below checks
    // that the rest of the buffer is zero.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(expected.size())), expected);
    for (size_t i = expected.size(); i < bytes.size(); ++i) ASSERT_EQ(bytes[i], 0) << i;

    std::string wrapped = TextEnvelope::Wrap("abc");
    // 256 bytes make 86 groups of three, the last one padded, and 86 * 4 = 344 characters.
    EXPECT_EQ(wrapped.size(), 344u);  // the zero remainder is encoded too
    EXPECT_EQ(wrapped.substr(0, 36), "AAEAAAD/////AQAAAAAAAAAGAQAAAANhYmML");  // python3 base64 of the 27 record bytes
    EXPECT_EQ(TextEnvelope::Unwrap(wrapped), "abc");
}

TEST(TextEnvelopeTest, LongTextGrowsTheBufferAndTakesTwoLengthBytes) {
    std::string text(300, 'x');
    text[0] = 'A';
    text[299] = 'Z';
    auto bytes = TextEnvelope::WriteRecords(text);
    ASSERT_EQ(bytes.size(), 512u);  // 325 bytes of records, the 256 buffer doubled
    EXPECT_EQ(bytes[17], 6);
    EXPECT_EQ(bytes[22], 0xAC);  // 300 = 0b10'0101100: low seven bits with the high bit, then 2
    EXPECT_EQ(bytes[23], 0x02);
    // The text starts at 24 here, one later than in Head, because the length takes two bytes.
    EXPECT_EQ(std::string(bytes.begin() + 24, bytes.begin() + 324), text);
    EXPECT_EQ(bytes[324], 11);
    for (size_t i = 325; i < bytes.size(); ++i) ASSERT_EQ(bytes[i], 0) << i;
    EXPECT_EQ(TextEnvelope::Unwrap(TextEnvelope::Wrap(text)), text);
}

TEST(TextEnvelopeTest, RoundTripsAtLengthBoundaries) {
    // The length grows from one byte to two between 127 and 128, and from two to three between
    // 16383 and 16384.
    for (size_t n : {0u, 1u, 127u, 128u, 232u, 233u, 16383u, 16384u, 70000u}) {
        std::string text(n, 'q');
        if (n) text[n / 2] = '\0';  // the text is bytes, not a C string
        auto bytes = TextEnvelope::WriteRecords(text);
        // 24 is the least overhead, with a one-byte length; longer texts take more, and the
        // buffer's zero remainder may add to it.
        EXPECT_GE(bytes.size(), n + 24) << n;
        EXPECT_EQ(TextEnvelope::Unwrap(TextEnvelope::Wrap(text)), text) << n;
    }
    EXPECT_EQ(TextEnvelope::Unwrap(TextEnvelope::Wrap("星光玫瑰 {\"id\":1}")), "星光玫瑰 {\"id\":1}");
}

TEST(TextEnvelopeTest, ReaderStopsAtTheEndRecord) {
    auto bytes = Envelope("hi");
    // What follows the first end record looks like another end and a broken string record, and
    // must not be read.
    bytes.insert(bytes.end(), {11, 6, 0xff, 'j', 'u', 'n', 'k'});
    EXPECT_EQ(TextEnvelope::ReadRecords(bytes), "hi");
    EXPECT_EQ(TextEnvelope::ReadRecords(Envelope("hi")), "hi");  // no remainder at all
}

TEST(TextEnvelopeTest, GarbageIsRefusedWithAReason) {
    // Returns a fresh 29-byte envelope of "hello" with one edit made to it, so each case differs
    // from a valid input in a single way.
    auto with = [](std::function<void(std::vector<uint8_t>&)> edit) {
        auto bytes = Envelope("hello");
        edit(bytes);
        return bytes;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"nothing", {}, "no header record"},
        {"wrong first record", with([](auto& b) { b[0] = 6; }), "no header record"},
        {"header cut short", std::vector<uint8_t>{0, 1, 0, 0}, "header record cut short"},
        {"other version", with([](auto& b) { b[9] = 2; }), "unknown record version"},
        {"no string record", with([](auto& b) { b[17] = 7; }), "no string record"},
        {"length longer than the data", with([](auto& b) { b[22] = 100; }), "shorter than its length"},
        {"length never ends",
         with([](auto& b) {
             // Indexes 22 to 27 are the length byte and the five letters. With the high bit set in
             // all six the length never ends, since a 32-bit value takes at most five 7-bit
             // groups; the end record at 28 stays intact.
             for (int i = 22; i < 28; ++i) b[static_cast<size_t>(i)] = 0xff;
         }),
         "7-bit encoded"},
        {"no end record", with([](auto& b) { b.back() = 0; }), "no end record"},
        {"end cut off", with([](auto& b) { b.pop_back(); }), "no end record"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(TextEnvelope::ReadRecords(c.bytes, &error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
    std::string error;
    EXPECT_FALSE(TextEnvelope::Unwrap("this is not base64", &error));
    EXPECT_EQ(error, "not Base64 text");
    // This is valid Base64, so the refusal has to come from the record reader. The last check
    // passes no error string, which is optional.
    EXPECT_FALSE(TextEnvelope::Unwrap(Base64::Encode(std::string(64, '\x7f')), &error));
    EXPECT_FALSE(TextEnvelope::Unwrap("[1,2,3]"));
}
