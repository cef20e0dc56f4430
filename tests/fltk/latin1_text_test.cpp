// The FLTK host's conversions between the program's Latin-1 texts and the widgets' UTF-8.
#include "ui/fltk/latin1_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ui::fltk::crlf_to_lf;
using ui::fltk::label_text;
using ui::fltk::latin1_to_utf8;
using ui::fltk::lf_to_crlf;
using ui::fltk::menu_text;
using ui::fltk::utf8_to_latin1;

TEST(Latin1Text, EveryByteSurvivesTheWayToTheWidgetAndBack) {
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    std::string utf8 = latin1_to_utf8(all);
    EXPECT_EQ(utf8.size(), 128u + 2 * 128u);
    EXPECT_EQ(utf8_to_latin1(utf8), all);
}

struct Utf8Case {
    const char* utf8;
    const char* latin1;
};

class Utf8ToLatin1 : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8ToLatin1, GivesTheByteOrAQuestionMark) {
    EXPECT_EQ(utf8_to_latin1(GetParam().utf8), GetParam().latin1);
}

INSTANTIATE_TEST_SUITE_P(
    TypedTexts, Utf8ToLatin1,
    ::testing::Values(Utf8Case{"ID", "ID"},                        // plain ASCII
                      Utf8Case{"\xC3\xA9t\xC3\xA9", "\xE9t\xE9"},  // e acute, two-byte form
                      Utf8Case{"\xC2\xB0"
                               "C",
                               "\xB0"
                               "C"},                        // degree sign
                      Utf8Case{"5 \xE2\x82\xAC", "5 ?"},    // euro sign: not in Latin-1
                      Utf8Case{"\xF0\x9F\x98\x80!", "?!"},  // four-byte form
                      Utf8Case{"a\xC3", "a?"},              // cut-off sequence at the end
                      Utf8Case{"\xC3(", "?("},              // lead byte without continuation
                      Utf8Case{"\x80x", "?x"},              // stray continuation byte
                      Utf8Case{"\xC1\x81", "?"}));          // overlong form of 'A'

TEST(Latin1Text, MultiLineFieldsTakeLfAndGiveBackCrLf) {
    EXPECT_EQ(crlf_to_lf("SN\r\nST\r\n"), "SN\nST\n");
    EXPECT_EQ(crlf_to_lf("a\rb"), "ab");  // a lone CR shows as nothing
    EXPECT_EQ(lf_to_crlf("SN\nST\n"), "SN\r\nST\r\n");
}

TEST(Latin1Text, LabelsAndMenuEntriesShowTheirSpecialCharactersAsText) {
    EXPECT_EQ(label_text("a@b"), "a@@b");
    EXPECT_EQ(label_text("\xB5s"), "\xC2\xB5s");
    EXPECT_EQ(menu_text("Timing+Tracking"), "Timing+Tracking");
    EXPECT_EQ(menu_text("a/b_c\\d&e"), "a\\/b\\_c\\\\d&&e");
}

// The mnemonic letter gets the one single '&'; an escaped character or a Latin-1 letter keeps
// its escape after the marker.
TEST(Latin1Text, AMenuEntrysMnemonicIsMarkedBeforeItsLetter) {
    EXPECT_EQ(menu_text("Exit", 1), "E&xit");
    EXPECT_EQ(menu_text("Configure LEA-M8T", 10), "Configure &LEA-M8T");
    EXPECT_EQ(menu_text("a&b", 2), "a&&&b");
    EXPECT_EQ(menu_text("x/y", 1), "x&\\/y");
    EXPECT_EQ(menu_text("\xB5s", 0), "&\xC2\xB5s");
    EXPECT_EQ(menu_text("Exit", 4), "Exit");  // past the end: no marker
}

}  // namespace
