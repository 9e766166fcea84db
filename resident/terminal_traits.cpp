#include "resident/terminal_traits.h"

#include <curses.h>
#include <term.h>

namespace {

std::string Capability(const char* name) {
  const char* s = tigetstr(name);
  return (s == nullptr || s == reinterpret_cast<const char*>(-1)) ? "" : s;
}

}  // namespace

TerminalTraits ReadTerminalTraits(int fd) {
  TerminalTraits t;
  int error = 0;
  if (setupterm(nullptr, fd, &error) != OK) return t;
  int colours = tigetnum("colors");
  t.colours = colours < 8 ? 0 : colours;
  t.colourMode = colours >= 16 ? ColourMode::kSixteen : colours >= 8 ? ColourMode::kEight : ColourMode::kMono;
  t.rep = RepIsCsi(Capability("rep"));
  t.repAsciiOnly = RepAsciiOnly();
  if (std::string s = Capability("civis"); !s.empty()) t.hideCursor = s;
  if (std::string s = Capability("cnorm"); !s.empty()) t.showCursor = s;
  // The entry names the mouse's report: "\E[<" is the SGR form.
  std::string mouse = Capability("kmous");
  t.sgrMouse = mouse.empty() || mouse.rfind("\x1b[<", 0) == 0;
  // A terminal without a second screen (the Linux console) gets the pop-up
  // over its only one, and a repaint after it.
  t.alternateScreen = Capability("smcup").find("\x1b[?1049h") != std::string::npos;
  del_curterm(cur_term);
  return t;
}
