/*
 * Checks the code page 437 conversions to and from Unicode and UTF-8, including what the decoder
 * rejects.
 */
#include "common/cp437.h"

#include <gtest/gtest.h>

TEST(Cp437, EveryCodeButZeroReadsBackFromItsGlyph) {
  for (int code = 1; code < 256; ++code)
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(static_cast<uint8_t>(code))), code) << code;
  // Code 0 shows as a space, which reads back as 32, so the loop above starts at 1.
  EXPECT_EQ(Cp437ToUnicode(0), U' ');
  EXPECT_EQ(UnicodeToCp437(U' '), 32);
  EXPECT_EQ(UnicodeToCp437(U'\u20AC'), -1);  // euro sign: not in the code page
}

TEST(Cp437, KnownGlyphs) {
  struct Case {
    uint8_t code;
    char32_t glyph;
  } cases[] = {{1, U'\u263A'}, {16, U'\u25BA'}, {17, U'\u25C4'}, {127, U'\u2302'},
               {128, U'\u00C7'}, {176, U'\u2591'}, {196, U'\u2500'}, {201, U'\u2554'},
               {219, U'\u2588'}, {225, U'\u00DF'}, {254, U'\u25A0'}, {255, U'\u00A0'}};
  for (const Case& c : cases) EXPECT_EQ(Cp437ToUnicode(c.code), c.glyph) << int(c.code);
}

TEST(Cp437, Utf8RoundTripAndMalformedInput) {
  for (int code = 0; code < 256; ++code) {
    std::string s = Cp437ToUtf8(static_cast<uint8_t>(code));
    char32_t c = 0;
    ASSERT_EQ(DecodeUtf8(s, 0, c), s.size());
    EXPECT_EQ(c, Cp437ToUnicode(static_cast<uint8_t>(code)));
  }
  // In order: a lone continuation byte, an overlong form, a cut-off sequence, a surrogate, a
  // five-byte form and a value above U+10FFFF. DecodeUtf8 returns the bytes used, so 0 means
  // malformed.
  const char* bad[] = {"\x80", "\xC0\xAF", "\xE2\x94", "\xED\xA0\x80", "\xF8\x88\x80\x80\x80",
                       "\xF4\x90\x80\x80"};
  for (const char* b : bad) {
    char32_t c = 0;
    EXPECT_EQ(DecodeUtf8(b, 0, c), 0u) << b;
  }
}
