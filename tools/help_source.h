// The help source: a plain-text form of a whole help file that authors write
// by hand and keep under version control, and the in-memory document that the
// compiler, the decompiler and the checker share.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/console.h"
#include "common/help_format.h"

// One screen as the help file holds it: title, size, the image cells row by
// row (height x width) and the links in file order.
struct DocScreen {
  std::string label;  // source label, empty when none
  std::array<char, kTitleLength> title{};
  int height = 25;
  int width = 80;
  CellBuffer cells;
  std::vector<LinkEntry> links;
};

struct HelpDocument {
  std::vector<DocScreen> screens;  // screens[0] is screen 1
};

// A problem found in a source, with its 1-based line.
struct SourceError {
  int line = 0;
  std::string message;
};

// Parses a source. On errors the document is incomplete and errors is not
// empty; every error found is listed, not only the first. Warnings, when
// asked for, name what builds but looks like a slip: a colour line longer or
// shorter than its text line.
bool ParseHelpSource(const std::string& text, HelpDocument& doc, std::vector<SourceError>& errors,
                     std::vector<SourceError>* warnings = nullptr);
// Writes a document as source; parsing it back gives the same document
// (labels aside: targets are written as numbers).
std::string WriteHelpSource(const HelpDocument& doc);

// The attribute written in source form: "yellow on blue", "white on red blink".
std::string AttributeName(uint8_t attr);
// Reads a number (decimal or 0x hex, 0..255) or a colour phrase; false when it
// is neither.
bool ParseAttribute(const std::string& text, uint8_t& attr);
