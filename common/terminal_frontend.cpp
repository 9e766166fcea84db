#include "common/terminal_frontend.h"

#include <fcntl.h>
#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstring>

#include "common/terminal_state.h"

// ncurses last: term.h defines macros named like ordinary words.
#include <ncurses.h>
#include <term.h>

std::string Capability(const char* name) {
  const char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return "";
  return s;
}

namespace {

// Glyphs are sent as UTF-8; a locale without it would turn them into '?'.
void UseUtf8Locale() {
  std::setlocale(LC_ALL, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

bool TerminalHasMouse(const std::string& kmous) {
  if (!kmous.empty()) return true;
  const char* term = std::getenv("TERM");
  if (term == nullptr) return false;
  for (const char* family : {"xterm", "tmux", "screen", "rxvt", "vte", "alacritty", "kitty", "foot"})
    if (std::strncmp(term, family, std::strlen(family)) == 0) return true;
  return false;
}

// Button-event and any-event tracking with SGR coordinates.
constexpr const char kMouseOn[] = "\x1b[?1002h\x1b[?1003h\x1b[?1006h";
constexpr const char kMouseOff[] = "\x1b[?1006l\x1b[?1003l\x1b[?1002l";
// Alt as an Esc prefix (xterm's metaSendsEscape): the terminal's own
// setting is saved first and put back at the end. Terminals without the
// mode ignore all three.
constexpr const char kAltEscOn[] = "\x1b[?1036s\x1b[?1036h";
constexpr const char kAltEscOff[] = "\x1b[?1036r";

// The modes the program sets past ncurses.
std::string ModesOn(const TerminalFrontend& t) {
  std::string bytes = kAltEscOn;
  if (t.mouse) bytes += kMouseOn;
  return bytes;
}

// What puts the mouse modes and the cursor shape back.
std::string ModesOff(const TerminalFrontend& t) {
  std::string bytes;
  if (t.mouse) bytes += kMouseOff;
  bytes += kAltEscOff;
  if (!t.cursorShapeFormat.empty()) {
    std::string reset = Capability("Se");
    bytes += reset.empty() ? "\x1b[0 q" : reset;
  }
  return bytes;
}

}  // namespace

Frontend* StartTerminal(int inFd, int outFd) {
  if (!isatty(inFd) || !isatty(outFd)) return nullptr;
  UseUtf8Locale();
  if (!SaveTerminalModes(inFd)) return nullptr;
  auto* t = new TerminalFrontend;
  t->inFd = inFd;
  t->outFd = outFd;
  // Own copies of the descriptors: closing the streams must not close stdin/stdout.
  t->in = fdopen(fcntl(inFd, F_DUPFD_CLOEXEC, 3), "r");
  t->out = fdopen(fcntl(outFd, F_DUPFD_CLOEXEC, 3), "w");
  if (t->in && t->out) t->term = newterm(nullptr, t->out, t->in);
  if (t->term == nullptr) {
    if (t->in) fclose(t->in);
    if (t->out) fclose(t->out);
    DisarmRestore();
    delete t;
    return nullptr;
  }
  set_term(t->term);
  t->startMs = MonotonicMs();
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  // No meta(): it sends smm, 8-bit meta mode, in which xterm sends Alt+J as
  // the letter "ê". Raw mode already passes all eight bits of UTF-8 text.
  nodelay(stdscr, TRUE);
  scrollok(stdscr, FALSE);
  leaveok(stdscr, FALSE);
  set_escdelay(25);
  def_prog_mode();  // the modes to take back after a stop
  SetUpColours(*t);
  BuildKeyMap(*t);
  t->wakeFd = SignalWakeFd();

  std::string kmous = Capability("kmous");
  t->mouse = TerminalHasMouse(kmous);
  t->cursorShapeFormat = Capability("Ss");
  std::string restore = ModesOff(*t);
  restore += Capability("sgr0") + Capability("cnorm") + Capability("rmkx") + Capability("rmcup");
  ArmRestore(outFd, restore);
  // ncurses sends its start-up strings on the first refresh; our own modes
  // go out after them.
  wnoutrefresh(stdscr);
  doupdate();
  WriteAll(outFd, ModesOn(*t));
  return t;
}

void ResumeTerminal(TerminalFrontend& t) {
  reset_prog_mode();
  // What ran meanwhile may have left a scrolling region or no wrapping at
  // the margin: the cell writer counts on neither.
  std::string margins;
  if (std::string csr = Capability("csr"); !csr.empty())
    if (const char* s = tiparm(csr.c_str(), 0, LINES - 1)) margins = s;
  margins += Capability("smam");
  WriteAll(t.outFd, Capability("smcup") + margins + Capability("smkx") + ModesOn(t));
  t.shownShape = -1;
  ForgetTerminal(t.writer);
}

void StopTerminal(Frontend* frontend) {
  auto* t = static_cast<TerminalFrontend*>(frontend);
  if (t == nullptr) return;
  set_term(t->term);
  // ncurses did not draw the screen, so it cannot know the pen or the cursor
  // to put back.
  WriteAll(t->outFd, ModesOff(*t) + Capability("sgr0") + Capability("cnorm"));
  curs_set(1);
  endwin();
  delscreen(t->term);
  fclose(t->in);
  fclose(t->out);
  DisarmRestore();
  delete t;
}

int TerminalFrontend::TerminalRows() { return LINES; }
int TerminalFrontend::TerminalCols() { return COLS; }
