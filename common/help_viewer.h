// The help viewer: shows one screen of a help file over the display, moves a
// cursor between its links, follows them, and puts the display back on
// leaving. One engine serves both programs; a host policy says where they
// differ.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "console.h"
#include "files.h"

struct ViewerHost {
  bool requireSignature = false;  // "VQM" checked on every call
  int maxLinks = 255;             // links read per screen
  bool usePosition = true;        // requested top and left honoured (else centred)
  bool useDisplayOnly = true;     // the display-only flag honoured
  bool monochromeTable = false;   // mono translation table on MonitorType below 3
  bool cursorInsideBorder = false;  // cursor area: image less its outermost cells
  bool clickOutsideMoves = false;   // a click outside the image moves the cursor
  bool clickOnAllReleased = false;  // taken when every button is up, not the left alone
  bool flushClicksAtEntry = false;
  bool discardClicksAtExit = false;
  bool buzzOnRefusal = false;  // bad screen number, link target or size
  // A screen one row taller than the display shows with its last row cut
  // off (a 25-row screen on a 24-row terminal); its links there are skipped.
  bool cutOneRow = false;
  // Shows a failure text. Unset: the failure gives the low buzz instead.
  std::function<void(const std::string&)> reportFailure;
};

// The SCRIBOX policy; the caller sets reportFailure (a message box).
ViewerHost EditorViewerHost();
// The POPVIEW policy: every failure gives the low buzz.
ViewerHost ResidentViewerHost();

// The text the editor shows when the help file cannot be opened with error 53.
extern const char kHelpFileNotFound[];

// The attribute translation table of the host on this monitor.
std::array<uint8_t, 256> ViewerTranslationTable(const ViewerHost& host, int monitorType);

// Shows screen `screen` of the help file and runs the viewer until the reader
// leaves. screen is in and out: on return it holds the last screen shown.
// top and left of 0 centre the image. On return the file error number is 0,
// or the error that stopped the viewer (62 for a damaged file). True when a
// screen was shown, false when the viewer refused or failed at once.
bool ViewHelp(Console& con, Files& files, const ViewerHost& host, const std::string& fileName,
              int& screen, int top, int left, bool displayOnly);
