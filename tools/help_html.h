// Help published as HTML: one static page per screen, drawn as the viewer
// draws it on an 80-column display, and an index of the screens.
#pragma once

#include <string>

#include "help_source.h"

// The display rows a screen is shown on: 25, or 43 or 50 for a taller one.
int HtmlDisplayRows(const DocScreen& screen);
// The page of screen s (1-based): its cells in the 16 PC colours, blink as
// an animation, links as anchors to their target's page in reading order.
std::string HtmlScreenPage(const HelpDocument& doc, int s);
// The index page: every screen by number and title.
std::string HtmlIndexPage(const HelpDocument& doc, const std::string& fileName);
// The page file names.
std::string HtmlScreenFile(int s);
// Writes index.html and screen-N.html into dir (made when missing). On
// failure error says what went wrong.
bool WriteHelpHtml(const HelpDocument& doc, const std::string& fileName, const std::string& dir,
                   std::string& error);
