// Hyperlinks: stretching a new link over a piece of text, picking the screen
// it leads to, and the link commands of the Hyperlink menu.
#pragma once

#include <string>
#include <vector>

struct Editor;

constexpr int kLinkMaxText = 67;

// The other screens as the target picker lists them: entry i is screen i
// below the current screen and screen i + 1 from it on; each text is the
// number, a blank and the title, padded to 24 characters.
std::vector<std::string> TargetListEntries(const Editor& ed, int current);
// The screen an entry number of that list stands for.
inline int TargetScreen(int entry, int current) { return entry < current ? entry : entry + 1; }
// The entry a caption preselects: the first entry containing the caption's
// text (without its quotes, trimmed, any case, "?" matching any character)
// when that text is longer than 2 characters; 0 for none.
int PreselectedEntry(const std::vector<std::string>& entries, const std::string& caption);

// Alt+H: adds a link from the cursor.
void AddLink(Editor& ed);
// Lets the author pick the screen a link leads to. Returns the entry number
// (1 to N - 1) or -1 when cancelled.
int PickLinkTarget(Editor& ed, int current, const std::string& caption, int helpScreen);
// Gives the link under the cursor another target screen.
void ChangeLinkedScreen(Editor& ed);
// Stores the screen when it has changes, then lets the author follow its
// links in the help viewer as a reader would; the display comes back.
void TestLinkOperation(Editor& ed);
