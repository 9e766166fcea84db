// The printed listing: every screen's number and title, two columns of 54 to
// a page, sent to a printer of the print service or written to a file.
#pragma once

#include <string>
#include <vector>

struct Editor;

// Output choices of the "Send output to" dialog.
enum PrintOutput : int { kPrintAbort = 0, kPrintLpt1 = 1, kPrintLpt2 = 2, kPrintFile = 3 };

// The listing's bytes for these titles (screen 1 first, each 20 characters)
// and help file name: pages of CR LF lines, each page ending in a form feed.
// Characters outside printable ASCII are written as the UTF-8 of their glyph.
std::string ListingText(const std::vector<std::string>& titles, const std::string& fileName);

// The "Send output to" dialog; returns a PrintOutput. The selected row is
// remembered in the editor state.
int SendOutputTo(Editor& ed);
// The file name dialog: true with the listing's name (".LST" added when it
// has none); false on Esc or a blank name.
bool AskListingName(Editor& ed, std::string& name);

// The "Print Info..." command.
void PrintListing(Editor& ed);
