// Attributes in source form: the sixteen PC colour names.
#include <cstdlib>
#include <sstream>

#include "help_source.h"

namespace {

const char* const kColourNames[16] = {
    "black",    "blue",      "green",      "cyan",      "red",      "magenta",
    "brown",    "lightgray", "darkgray",   "lightblue", "lightgreen", "lightcyan",
    "lightred", "lightmagenta", "yellow",  "white",
};

int ColourNumber(const std::string& name) {
  for (int i = 0; i < 16; ++i)
    if (name == kColourNames[i]) return i;
  return -1;
}

}  // namespace

std::string AttributeName(uint8_t attr) {
  std::string s = kColourNames[attr & 15];
  s += " on ";
  s += kColourNames[(attr >> 4) & 7];
  if (attr & 0x80) s += " blink";
  return s;
}

bool ParseAttribute(const std::string& text, uint8_t& attr) {
  std::istringstream in(text);
  std::string first;
  if (!(in >> first)) return false;
  if (first[0] >= '0' && first[0] <= '9') {
    std::string rest;
    if (in >> rest) return false;
    char* end = nullptr;
    long v = std::strtol(first.c_str(), &end, 0);
    if (*end != '\0' || v < 0 || v > 255) return false;
    attr = static_cast<uint8_t>(v);
    return true;
  }
  int fg = ColourNumber(first);
  if (fg < 0) return false;
  int bg = 0;
  bool haveBg = false, blink = false;
  std::string word;
  while (in >> word) {
    if (word == "on" && !haveBg) {
      haveBg = true;
      std::string bgName;
      if (!(in >> bgName)) return false;
      bg = ColourNumber(bgName);
      if (bg < 0 || bg > 7) return false;  // backgrounds are the dark eight
    } else if (word == "blink" && !blink) {
      blink = true;
    } else {
      return false;
    }
  }
  attr = static_cast<uint8_t>(fg | (bg << 4) | (blink ? 0x80 : 0));
  return true;
}
