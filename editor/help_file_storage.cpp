#include "help_file_storage.h"

#include "screen_library.h"

// Placeholder until the storage layer lands: remembers the name only.
bool OpenHelpFile(Editor& ed, const std::string& name) {
  ed.helpFileName = name.find('.') == std::string::npos ? name + ".hlp" : name;
  return true;
}

void LoadScreen(Editor&, int) {}
