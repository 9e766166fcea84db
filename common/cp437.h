// Code page 437 and Unicode: the glyph each of the 256 character codes is
// drawn as, and the way back, with the small UTF-8 helpers that go with it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The glyph of a code: 0 is a blank, 1-31 and 127 the customary symbols,
// 128-255 the code page's letters, shades and box-drawing pieces.
char32_t Cp437ToUnicode(uint8_t code);
// The code drawn as that glyph, or -1 when no code is. A blank gives 32.
int UnicodeToCp437(char32_t glyph);

void AppendUtf8(std::string& out, char32_t c);
// The UTF-8 form of a code's glyph.
std::string Cp437ToUtf8(uint8_t code);
// Text between the two: names are UTF-8 on this system, the display shows
// code page 437. A character the code page lacks, a control character and a
// byte that is no UTF-8 each show as "?".
std::string Utf8ToCp437Text(const std::string& utf8);
std::string Cp437TextToUtf8(const std::string& cp437);

// Decodes one character at pos; returns the bytes it took, 0 when the bytes
// there are not well-formed UTF-8 (overlong forms and surrogates included).
size_t DecodeUtf8(const std::string& text, size_t pos, char32_t& c);
// The characters of UTF-8 text: the bytes that are not continuation bytes.
size_t Utf8Length(const std::string& text, size_t pos = 0, size_t count = std::string::npos);
