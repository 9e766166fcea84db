#include "resident/popup.h"

#include <vterm.h>

#include "common/help_viewer.h"
#include "common/key_sequences.h"
#include "resident/popup_frontend.h"
#include "resident/pty_host.h"

void RunPopUp(PtyHost& host, ResidentState& state) {
  PopUpFrontend fe;
  fe.ttyIn = host.ttyIn;
  fe.ttyOut = host.ttyOut;
  fe.ptyMaster = host.master;
  fe.feeder = &host.feeder;
  FeederDrain(host.feeder);
  fe.scan = &host.scan;
  fe.rows = host.emu.rows;
  fe.cols = host.emu.cols;
  fe.startMs = MonotonicMs();
  fe.hotKeyCode = PcKeyCode(state.hotKey & 0xFF, (state.hotKey >> 8) & 0x0F);
  fe.hotKeyShift = (state.hotKey >> 8) & 0x0F;
  // A display narrower than the help screens: the buzz, and nothing touched.
  if (fe.cols < 80) {
    fe.Bell(true);
    return;
  }
  Console con;
  ConsoleInit(con, &fe, fe.rows, fe.cols);
  LoadConsoleCells(host.emu, con);
  fe.shown = con.cells;
  VTermPos pos;
  vterm_state_get_cursorpos(host.emu.state, &pos);
  con.cursor.row = pos.row + 1;
  con.cursor.col = pos.col + 1;
  con.cursor.visible = host.emu.cursorVisible;
  fe.cursorShown = con.cursor.visible;
  fe.cursorRow = con.cursor.row;
  fe.cursorCol = con.cursor.col;
  WriteAll(host.ttyOut, PopUpModes());

  Files files;
  ViewHelp(con, files, ResidentViewerHost(), state.fileName, state.currentScreen, 0, 0, false);

  // The shell may have written meanwhile, even switched screens: all of it
  // is in the emulator and comes out in the repaint.
  WriteAll(host.ttyOut, ScreenBack(host));
}
