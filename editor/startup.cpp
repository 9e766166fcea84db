#include "startup.h"

#include <vector>

#include "command_line.h"
#include "context_help.h"
#include "main_loop.h"
#include "screen_library.h"

#ifndef SCRIBOX_DATADIR
#define SCRIBOX_DATADIR ""
#endif

namespace {

constexpr const char* kOwnHelpName = "SCRIBOX.HLP";

void WaitOnTitle(Editor& ed) {
  Console& con = ed.con;
  uint32_t start = TickCount(con);
  for (;;) {
    if (PollKey(con) != 0) break;
    bool pressed = false;
    for (int b = 0; b < 3; ++b) pressed |= MousePressInfo(con, b).count > 0;
    if (pressed || MouseState(con).buttons != 0) break;
    if (TickCount(con) - start > static_cast<uint32_t>(kTitleTicks)) break;
    IdleUntil(con, start + kTitleTicks + 1);
  }
  FlushMouseClicks(con);
}

}  // namespace

std::string FindOwnHelpFile(Files& files, const std::string& programPath,
                            const std::string& dataDir) {
  size_t slash = programPath.rfind('/');
  std::string beside =
      (slash == std::string::npos ? std::string() : programPath.substr(0, slash + 1)) +
      kOwnHelpName;
  std::string found = beside;
  // An installed tree moved as a whole (a DESTDIR, another prefix) keeps
  // the help file at the same place relative to the program.
  std::vector<std::string> others;
  if (slash != std::string::npos)
    others.push_back(programPath.substr(0, slash + 1) + "../share/scribox/" + kOwnHelpName);
  if (!dataDir.empty()) others.push_back(dataDir + "/" + kOwnHelpName);
  if (!FileExists(files, beside))
    for (const std::string& other : others)
      if (FileExists(files, other)) {
        found = other;
        break;
      }
  // Looking is not a failure anyone should be told about.
  SetFileErrorNumber(files, 0);
  return found;
}

void DrawOwnTitle(Editor& ed) {
  ClearEditArea(ed);
  PrintAt(ed.con, "SCRIBOX V1.0", 7, 30, 15);
  PrintAt(ed.con, "Press any key to begin", 24, 28, 3);
}

void ShowTitleScreen(Editor& ed) {
  const bool ownHelp = !ed.ownHelpFile.empty() && FileExists(ed.files, ed.ownHelpFile);
  if (!ownHelp) {
    DrawOwnTitle(ed);
  } else if (!ShowHelpTitle(ed)) {
    // The viewer has already told of the file it could not read: a title
    // after that would only ask for a second key.
    if (FileError(ed.files)) {
      SetFileErrorNumber(ed.files, 0);
      return;
    }
    DrawOwnTitle(ed);
  }
  WaitOnTitle(ed);
}

void RunEditor(Editor& ed, const std::vector<std::string>& words) {
  Console& con = ed.con;
  // The 16-bit program checked its far heap here; a flat address space has
  // nothing comparable to check.
  InitLibrary(ed);
  const VideoState video = GetVideoState(con);
  SetTextRows(con, 25);
  ed.width = 80;
  if (con.mousePresent) MouseWindow(con, 1, 1, con.rows, ed.width);
  const CursorState cursor = SaveCursor(con);
  if (ed.ownHelpFile.empty())
    ed.ownHelpFile = FindOwnHelpFile(ed.files, ProgramPath(), SCRIBOX_DATADIR);

  ShowTitleScreen(ed);
  if (!words.empty()) ProcessCommandLine(ed, words);
  ClearRect(con, 1, 1, con.rows, con.cols, 7);
  MainLoop(ed);

  SetTextRows(con, video.rows);
  RestoreCursor(con, cursor);
  ClearRect(con, 1, 1, con.rows, con.cols, 7);
}
