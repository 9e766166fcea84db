#include "resident/popup.h"

#include "common/help_viewer.h"
#include "common/key_sequences.h"
#include "common/os_calls.h"
#include "resident/emulator_feeder.h"
#include "resident/output_scanner.h"
#include "resident/popup_frontend.h"
#include "resident/screen_emulator.h"

bool RunPopUp(const PopUpTerminal& term, const std::string& fileName, int hotKey, int& screen) {
  PopUpFrontend fe;
  fe.ttyIn = term.ttyIn;
  fe.ttyOut = term.ttyOut;
  fe.ptyMaster = term.ptyMaster;
  fe.feeder = term.feeder;
  FeederDrain(*term.feeder);
  fe.scan = term.scan;
  fe.rows = term.emu->rows;
  fe.cols = term.emu->cols;
  fe.startMs = MonotonicMs();
  fe.hotKeyCode = PcKeyCode(hotKey & 0xFF, (hotKey >> 8) & 0x0F);
  fe.hotKeyShift = (hotKey >> 8) & 0x0F;
  // A display narrower than the help screens: the buzz, and nothing touched.
  if (fe.cols < 80) {
    fe.Bell(true);
    return false;
  }
  Console con;
  ConsoleInit(con, &fe, fe.rows, fe.cols);
  LoadConsoleCells(*term.emu, con);
  EmulatedCursor cursor = EmulatorCursor(*term.emu);
  con.cursor.row = cursor.row;
  con.cursor.col = cursor.col;
  con.cursor.visible = cursor.visible;
  // The terminal shows the shell's screen; the modes set for the pop-up
  // leave the cursor where they like.
  TakeShownCells(fe.writer, con.cells, con.rows, con.cols);
  fe.writer.cursorVisible = cursor.visible ? 1 : 0;
  WriteAll(term.ttyOut, PopUpModes());

  Files files;
  ViewHelp(con, files, ResidentViewerHost(), fileName, screen, 0, 0, false);
  return true;
}
