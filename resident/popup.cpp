#include "resident/popup.h"

#include "common/help_viewer.h"
#include "common/key_sequences.h"
#include "common/os_calls.h"
#include "resident/output_scanner.h"
#include "resident/popup_frontend.h"
#include "resident/screen_emulator.h"

namespace {

// The program's screen as the background of the pop-up, on the terminal's
// alternate screen: the normal screen, its history and everything about it
// stay with the terminal.
std::string OwnScreen(const ScreenEmulator& emu) {
  std::string out = "\x1b[?1049h\x1b[?25l";
  for (int row = 1; row <= emu.rows; ++row)
    out += "\x1b[" + std::to_string(row) + ";1H" + RowCells(emu, row, 1, emu.cols);
  return out;
}

// Back to the normal screen: the terminal restores it, and the cursor and
// pen with it; the modes the pop-up changed go back as the program had them.
std::string NormalScreenBack(const ScreenEmulator& emu, const OutputScanner& scan) {
  std::string out = "\x1b[?1049l" + ShellModes(scan);
  // Origin mode homes the cursor, and a terminal may not keep a held-back
  // wrap over the switch: the cursor goes where the program left it.
  if (PrivateModeSet(scan, 6) || EmulatorWrapPending(emu))
    out += CursorBack(emu, PrivateModeSet(scan, 6) ? scan.scrollTop : 1);
  out += EmulatorCursor(emu).visible ? "\x1b[?25h" : "\x1b[?25l";
  return out;
}

}  // namespace

bool RunPopUp(const PopUpTerminal& term, const std::string& fileName, int hotKey, int& screen) {
  PopUpFrontend fe;
  fe.ttyIn = term.ttyIn;
  fe.ttyOut = term.ttyOut;
  fe.ptyMaster = term.ptyMaster;
  fe.held = term.held;
  fe.heldMost = term.heldMost;
  fe.signalFd = term.signalFd;
  fe.signals = term.signals;
  fe.rows = term.emu->rows;
  fe.cols = term.emu->cols;
  fe.startMs = MonotonicMs();
  fe.colours = term.traits.colours;
  fe.writer.mode = term.traits.colourMode;
  fe.writer.rep = term.traits.rep;
  fe.writer.repAsciiOnly = term.traits.repAsciiOnly;
  fe.writer.hideCursor = term.traits.hideCursor;
  fe.writer.showCursor = term.traits.showCursor;
  fe.hotKeyCode = PcKeyCode(hotKey & 0xFF, (hotKey >> 8) & 0x0F);
  fe.hotKeyShift = (hotKey >> 8) & 0x0F;
  DecoderFeed(fe.decoder, term.typedAhead);
  // A display narrower than the help screens: the buzz, and nothing touched.
  if (fe.cols < 80) {
    fe.Bell(true);
    if (term.typedAfter) *term.typedAfter = fe.decoder.pending;
    return false;
  }
  Console con;
  ConsoleInit(con, &fe, fe.rows, fe.cols);
  LoadConsoleCells(*term.emu, con);
  EmulatedCursor cursor = EmulatorCursor(*term.emu);
  con.cursor.row = cursor.row;
  con.cursor.col = cursor.col;
  con.cursor.visible = cursor.visible;
  if (term.ownScreen) WriteAll(term.ttyOut, OwnScreen(*term.emu));
  // The terminal shows the shell's screen; the modes set for the pop-up
  // leave the cursor where they like.
  TakeShownCells(fe.writer, con.cells, con.rows, con.cols);
  fe.emu = term.emu;
  fe.background = con.cells;
  fe.writer.cursorVisible = term.ownScreen ? 0 : cursor.visible ? 1 : 0;
  WriteAll(term.ttyOut, PopUpModes(term.traits.sgrMouse));

  Files files;
  ViewHelp(con, files, ResidentViewerHost(), fileName, screen, 0, 0, false);
  if (term.typedAfter) *term.typedAfter = fe.decoder.pending;
  // Nothing of the shell's output has reached the emulator meanwhile: it
  // still holds the screen the pop-up covered.
  if (term.ownScreen) WriteAll(term.ttyOut, NormalScreenBack(*term.emu, *term.scan));
  return true;
}
