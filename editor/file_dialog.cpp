/*
 * Lets the user pick or type a file name, moving between directories on the way, and returns the
 * name with its directory left in the caller's string. SelectFile alternates between two phases,
 * the list and the name field, until one of them returns kDone. Both work on one Dialog record,
 * and a change of directory or pattern goes through Build, which reads the listing afresh and
 * redraws. The name field and the last directory live in ed.fileDialog and so survive from one
 * call to the next.
 */
#include "editor/file_dialog.h"

#include <algorithm>
#include <map>

#include "common/console.h"
#include "common/cp437.h"
#include "common/edit_field.h"
#include "common/files.h"
#include "editor/command_table.h"
#include "editor/context_help.h"
#include "editor/list_picker.h"
#include "editor/editor_state.h"
#include "editor/window_stack.h"

namespace {

constexpr int kAttr = 112;
constexpr int kEntryWidth = 12;
// From column 18 the field reaches column 71, just inside its frame at 17 and 72.
constexpr int kFieldWidth = 54;
constexpr int kFieldRow = 7, kFieldCol = 18;
constexpr int kVisible = 36;  // 4 columns of 9
constexpr char kRejected[] = "[]|<>;,";
// The slash at the end lets the entry be appended to a directory like the names of real ones.
constexpr char kParentEntry[] = "../";

struct Button {
  const char* text;
  int col, last;
};
constexpr Button kOk{"< ENTER Ok >", 14, 25};
constexpr Button kCancel{"< ESC Cancel >", 32, 45};
constexpr Button kHelp{"< F1 Help >", 53, 63};
constexpr int kButtonRow = 21;

bool OnButton(const Button& b, int row, int col) {
  return row == kButtonRow && col >= b.col && col <= b.last;
}

enum class Kind { kFile, kParent, kDirectory };

struct Entry {
  std::string name;  // as it is on disk; directories end in "/"
  Kind kind = Kind::kFile;
};

enum class Phase { kList, kName, kDone };

// dir and pattern are the caller's own strings, so a change made in the dialog is seen outside at
// once. dir must end in "/", because names are simply appended to it.
struct Dialog {
  Editor& ed;
  std::string& dir;
  std::string& pattern;
  std::string title;
  // The last directory whose listing could be read, for going back when a later one fails.
  std::string lastGood;
  std::vector<Entry> entries;
  std::vector<std::string> names;  // each entry's name as the display shows it
  std::vector<std::string> shown;  // the same, fitted to the list's columns
  // Both count from 1: the highlighted entry is entries[selected - 1], and top is the first one on
  // display.
  int selected = 1, top = 1;
  std::string result;
  // How the next name phase starts: a new text, or the one it was left with.
  bool newText = false;
  std::string nextText;
};

int Count(const Dialog& d) { return static_cast<int>(d.entries.size()); }

void ShowNameLine(const Dialog& d, int selected);

ListLayout Layout(const Dialog& d) {
  ListLayout l;
  l.row = 11;
  l.col = 9;
  l.rowsPerColumn = 9;
  l.columns = 4;
  // Four columns of 12 and three gaps of 4 take 60 cells, columns 9 to 68, within the frame at 8
  // and 70.
  l.gap = 4;
  l.width = kEntryWidth;
  l.normalAttr = kAttr;
  l.highlightAttr = 7;
  // Holds d by reference, so the layout must be used only while the dialog exists.
  l.showSelected = [&d](int selected) { ShowNameLine(d, selected); };
  return l;
}

// The result has exactly width characters, so printing it wipes what an earlier, longer text left
// behind.
std::string Padded(const std::string& text, size_t width) {
  std::string t = text.substr(0, width);
  t.resize(width, ' ');
  return t;
}

std::string Trimmed(const std::string& text) {
  // A text of blanks only has no last character to find and gives an empty string.
  size_t end = text.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

// While the list is up, the name line shows the highlighted entry in full
// when the list had to shorten it, and the pattern otherwise.
void ShowNameLine(const Dialog& d, int selected) {
  // End in an empty list leaves selected at 0, which would wrap to a huge index here; the tests on
  // the next line keep it from being used.
  const size_t i = static_cast<size_t>(selected - 1);
  const bool shortened = selected >= 1 && i < d.names.size() && d.names[i] != d.shown[i];
  std::string text = shortened ? KeepEnd(d.names[i], kFieldWidth) : Utf8ToCp437Text(d.pattern);
  PrintAt(d.ed.con, Padded(text, kFieldWidth), kFieldRow, kFieldCol, kAttr);
}

void Draw(Dialog& d) {
  Console& con = d.ed.con;
  ClearRect(con, 6, 7, 21, 72, kAttr);
  PaintRect(con, 6, 74, 22, 75, 8);
  PaintRect(con, 23, 9, 23, 75, 8);
  DrawBox(con, 5, 6, 22, 73, 2, kAttr);
  DrawBox(con, 6, 17, 8, 72, 1, kAttr);
  DrawBox(con, 10, 8, 20, 70, 1, kAttr);
  // The title is printed with a blank on each side: one of 9 characters starts at (79 - 9) / 2 =
  // 35 and fills columns 35 to 45.
  PrintAt(con, " " + d.title + " ", 5, (79 - static_cast<int>(d.title.size())) / 2, kAttr);
  PrintAt(con, "File Name", 7, 7, kAttr);
  PrintAt(con, Padded(Utf8ToCp437Text(d.pattern), kFieldWidth), kFieldRow, kFieldCol, kAttr);
  // A directory too long for the line shows its end, which tells most.
  PrintAt(con, KeepEnd(Utf8ToCp437Text(d.dir), 66), 9, 7, kAttr);
  for (const Button& b : {kOk, kCancel, kHelp}) PrintAt(con, b.text, kButtonRow, b.col, kAttr);
}

// Rebuilds the listing of the directory and pattern; false when it cannot be
// read (the error number says why).
bool Build(Dialog& d) {
  Files& files = d.ed.files;
  // Two searches are needed: the pattern chooses the files, but the directories come from a search
  // for everything, or a pattern such as *.HLP would hide them.
  std::vector<DirEntry> matching = SearchDirectory(files, d.dir, d.pattern);
  // File not found only means that nothing matched, which is a valid empty listing; other errors
  // end the build before the old entries are touched.
  if (FileError(files) && FileErrorNumber(files) != kErrorFileNotFound) return false;
  d.lastGood = d.dir;
  std::vector<DirEntry> all = SearchDirectory(files, d.dir, "*");
  if (FileError(files) && FileErrorNumber(files) != kErrorFileNotFound) return false;
  // Drops a tolerated "not found", so that a later check does not take it for a failure.
  SetFileErrorNumber(files, 0);
  d.entries.clear();
  for (const DirEntry& e : matching)
    if (!e.isDirectory) d.entries.push_back(Entry{e.name, Kind::kFile});
  if (d.dir != "/") d.entries.push_back(Entry{kParentEntry, Kind::kParent});
  // Names with a leading dot are left out, and with them "." and ".."; the way up is the entry
  // added above.
  for (const DirEntry& e : all)
    if (e.isDirectory && e.name[0] != '.') d.entries.push_back(Entry{e.name + "/", Kind::kDirectory});
  d.names.clear();
  // names and shown are rebuilt in the same order as entries, so one index serves all three.
  for (const Entry& e : d.entries) d.names.push_back(Utf8ToCp437Text(e.name));
  d.shown = FitListNames(d.names, kEntryWidth);
  d.selected = 1;
  d.top = 1;
  Draw(d);
  return true;
}

// After a change of directory; false ends the dialog with "/error/".
Phase Rebuild(Dialog& d) {
  if (Build(d)) return Phase::kList;
  // The mark tells SelectFile to go back to the last good directory.
  d.result = kFileDialogError;
  return Phase::kDone;
}

// Setting rejected makes NamePhase keep the typed text and cursor, so the user can correct the
// entry.
Phase Reject(Dialog& d) {
  Beep(d.ed.con);
  d.ed.fileDialog.rejected = true;
  return Phase::kName;
}

Phase Choose(Dialog& d) {
  // With no entries the index below would be out of range.
  if (Count(d) == 0) return Phase::kList;
  const Entry& e = d.entries[static_cast<size_t>(d.selected - 1)];
  switch (e.kind) {
    case Kind::kFile:
      // Only the name is returned; its directory is in d.dir.
      d.result = e.name;
      return Phase::kDone;
    case Kind::kParent:
      // From /a/b/ the joined /a/b/../ comes out as /a/.
      d.dir = NormalizeDirectory(d.dir + "../");
      return Rebuild(d);
    case Kind::kDirectory:
      // The name already ends in "/". e refers into d.entries, which Build clears, so it has to be
      // read before Rebuild.
      d.dir += e.name;
      return Rebuild(d);
  }
  return Phase::kList;
}

// The text is in code page 437, as the field edits it; NamePhase takes it over when it starts.
Phase ToName(Dialog& d, const std::string& text) {
  d.newText = true;
  d.nextText = text;
  return Phase::kName;
}

Phase ListPhase(Dialog& d) {
  Console& con = d.ed.con;
  SetCursorVisible(con, false);
  ShowMouse(con);
  int row = 0, col = 0;
  int key = ListPicker(con, d.shown, d.selected, d.top, Layout(d), row, col);
  HideMouse(con);
  const int count = Count(d);
  // A click on Ok is made into Enter before the switch, so both choose the highlighted entry.
  if (key == kClickLeft && OnButton(kOk, row, col)) key = kKeyEnter;
  switch (key) {
    case kKeyEnter:
    case kListDoubleClick:
      return Choose(d);
    case kClickLeft:
      // A click left of the list scrolls back one column of 9 entries and highlights the first one
      // shown.
      if (col < 9 && d.top > 1) {
        d.top = std::max(1, d.top - 9);
        d.selected = d.top;
        FlushMouseClicks(con);
      } else if (col > 70 && count - d.top + 1 >= kVisible) {
        d.top += 9;
        d.selected = std::min(d.top + 27, count);
        FlushMouseClicks(con);
      } else if (OnButton(kCancel, row, col)) {
        return Phase::kDone;
      } else if (OnButton(kHelp, row, col)) {
        ShowContextHelp(d.ed, CommandHelp(kCmdOpen));
      } else if (row >= 6 && row <= 8 && col >= 17 && col <= 72) {
        return ToName(d, Utf8ToCp437Text(d.pattern));
      }
      return Phase::kList;
    case kClickRight:
    case kKeyF1:
      ShowContextHelp(d.ed, CommandHelp(kCmdOpen));
      return Phase::kList;
    case kKeyEsc:
      return Phase::kDone;
    case kKeyPgDn:
      d.top += kVisible;
      d.selected = std::min(d.selected + kVisible, count);
      if (d.top > count - kVisible) {
        d.top = (count / 9) * 9 - 18;
        d.selected = count;
      }
      break;
    case kKeyPgUp:
      d.selected = std::max(1, d.selected - kVisible);
      d.top -= kVisible;
      // When less than a full page lies above, both go to the first entry: top 19 would become
      // -17.
      if (d.top < 1) d.top = d.selected = 1;
      break;
    case kKeyHome:
      d.top = d.selected = 1;
      break;
    case kKeyEnd:
      d.top = (count / 9) * 9 - 18;
      d.selected = count;
      break;
    case kKeyTab:
    case kKeyShiftTab:
      return ToName(d, Utf8ToCp437Text(d.pattern));
    default:
      // A character that can begin a name opens the name field with itself as the first letter;
      // other keys leave the list as it is.
      if (key == '*' || (key >= '.' && key <= 'z')) return ToName(d, std::string(1, static_cast<char>(key)));
      return Phase::kList;
  }
  // In a short list End computes a top below 1: 5 entries give 0 - 18, which becomes 1 here.
  d.top = std::max(d.top, 1);
  return Phase::kList;
}

// A typed directory is taken relative to the directory shown.
std::string Resolve(const Dialog& d, const std::string& path) {
  return !path.empty() && path[0] == '/' ? path : d.dir + path;
}

// Tries the readings of a typed entry in order: a file in the directory shown, a file at the path
// as typed, a directory, and last a pattern. Names are UTF-8 here.
Phase CheckName(Dialog& d, std::string t) {
  Files& files = d.ed.files;
  if (t.find_first_of(kRejected) != std::string::npos || t.find("//") != std::string::npos)
    return Reject(d);
  const bool pattern = t.find_first_of("*?") != std::string::npos;
  const bool absolute = !t.empty() && t[0] == '/';
  if (t.empty()) return Phase::kName;
  if (!pattern) {
    // The directory on display comes first, so a name seen in the list wins over one of the same
    // name in the process's current directory.
    if (!absolute && FileExists(files, d.dir + t)) {
      d.result = t;
      return Phase::kDone;
    }
    if (FileExists(files, t)) {
      // Splits path from name: /docs/a.hlp sets the directory to /docs/ and returns a.hlp.
      size_t slash = t.rfind('/');
      std::string where = slash == std::string::npos ? std::string() : t.substr(0, slash + 1);
      d.dir = NormalizeDirectory(absolute ? where : CurrentDirectory(files) + where);
      d.result = t.substr(slash == std::string::npos ? 0 : slash + 1);
      return Phase::kDone;
    }
    // A name that is a directory is taken as one.
    if (t.back() != '/' && DirectoryExists(files, Resolve(d, t))) t += '/';
  }
  size_t slash = t.rfind('/');
  if (slash != std::string::npos) {
    std::string part = slash == 0 ? std::string("/") : t.substr(0, slash);
    std::string target = NormalizeDirectory(Resolve(d, part) + "/");
    // The search is only a test: d.dir changes after it succeeds, so a bad directory is rejected
    // with the old listing still valid.
    SearchDirectory(files, target, "*");
    if (FileError(files) && FileErrorNumber(files) != kErrorFileNotFound) return Reject(d);
    SetFileErrorNumber(files, 0);
    d.dir = target;
    std::string rest = t.substr(slash + 1);
    if (!pattern || rest.empty()) return Rebuild(d);
    t = rest;
  }
  if (pattern) {
    // The pattern is tried before it is stored, so one that cannot be searched does not replace
    // the working one.
    SearchDirectory(files, d.dir, t);
    if (FileError(files) && FileErrorNumber(files) != kErrorFileNotFound) return Reject(d);
    SetFileErrorNumber(files, 0);
    d.pattern = t;
    return Rebuild(d);
  }
  // A plain name that is neither a file nor a directory leaves the user in the field.
  return Phase::kName;
}

Phase NamePhase(Dialog& d) {
  Console& con = d.ed.con;
  FileDialogMemory& m = d.ed.fileDialog;
  // Repaints the list's area in the normal colours, which takes away the highlight while the field
  // is active.
  PaintRect(con, 11, 9, 19, 69, kAttr);
  // After a rejection the user's own text stays, even when the list has offered a new one.
  if (d.newText && !m.rejected) {
    m.fieldText = d.nextText;
    // The cursor goes just behind the text but not past the field: 5 characters put it at 23, and
    // 54 or more at 71.
    m.fieldCursor = kFieldCol + static_cast<int>(std::min<size_t>(d.nextText.size(), kFieldWidth - 1));
  }
  d.newText = false;
  std::string text = Padded(m.fieldText, kFieldWidth);
  int length = 0, key = 0, row = kFieldRow, col = kFieldCol;
  ShowMouse(con);
  EditField(con, text, length, key, false, false, kAttr, 14, row, col, m.fieldCursor);
  HideMouse(con);
  m.fieldText = Trimmed(text);
  switch (key) {
    case kKeyEnter:
      // Cleared before the check, which sets it again if this entry is rejected too.
      m.rejected = false;
      // Typed in code page 437 cells; names here are UTF-8.
      return CheckName(d, Cp437TextToUtf8(m.fieldText));
    case kKeyEsc:
      return Phase::kDone;
    case kKeyTab:
    case kKeyShiftTab:
    case kKeyUp:
    case kKeyDown:
      SetCursorVisible(con, false);
      return Phase::kList;
    case kKeyF1:
    case kClickRight:
      ShowContextHelp(d.ed, CommandHelp(kCmdOpen));
      return Phase::kName;
    case kClickLeft:
      // A click inside the list's frame only moves to the list; it does not choose the entry under
      // the mouse.
      if (row >= 10 && row <= 20 && col >= 8 && col <= 70) return Phase::kList;
      if (OnButton(kCancel, row, col)) return Phase::kDone;
      if (OnButton(kHelp, row, col)) ShowContextHelp(d.ed, CommandHelp(kCmdOpen));
      return Phase::kName;
    default:
      return Phase::kName;
  }
}

}  // namespace

// Works on the text alone, without looking at the disk. The result starts and ends with "/":
// /a/./b//../c gives /a/c/, and an empty string gives "/".
std::string NormalizeDirectory(const std::string& directory) {
  std::vector<std::string> parts;
  size_t at = 0;
  while (at <= directory.size()) {
    size_t slash = directory.find('/', at);
    if (slash == std::string::npos) slash = directory.size();
    std::string part = directory.substr(at, slash - at);
    if (part == "..") {
      // A ".." at the root has nothing to remove and is dropped.
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    at = slash + 1;
  }
  std::string out = "/";
  for (const std::string& p : parts) out += p + "/";
  return out;
}

// A long name keeps its start and its end (the extension, or the "/" of a
// directory) around a mark.
std::string Shorten(const std::string& name, const std::string& mark, size_t width) {
  // Counts bytes, so the names must be in code page 437, where one byte is one cell.
  if (name.size() <= width) return name;
  size_t tail = std::min<size_t>(4, name.size());
  // width must be at least tail plus mark, or the unsigned subtraction wraps. LONGFILENAME.HLP at
  // width 12 keeps 12 - 4 - 1 = 7 letters and becomes LONGFIL~.HLP.
  std::string out = name.substr(0, width - tail - mark.size());
  out += mark;
  out += name.substr(name.size() - tail);
  return out;
}

// Returns one name per input, in the same order, so that the list can tell long names apart.
std::vector<std::string> FitListNames(const std::vector<std::string>& names, size_t width) {
  std::vector<std::string> out;
  std::map<std::string, int> uses;
  for (const std::string& n : names) {
    out.push_back(Shorten(n, "~", width));
    ++uses[out.back()];
  }
  // Shortened names that came out alike are numbered instead.
  std::map<std::string, int> next;
  for (size_t i = 0; i < names.size(); ++i) {
    // Names that fit, and shortened ones that are unique, stay as they are.
    if (names[i].size() <= width || uses[out[i]] < 2) continue;
    const std::string key = out[i];
    std::string candidate;
    // LONGFILENAME1.HLP and LONGFILENAME2.HLP both shorten to LONGFIL~.HLP and become LONGFI~1.HLP
    // and LONGFI~2.HLP. The loop skips a number whose result is already in the list, perhaps as a
    // real file's name.
    do {
      std::string mark(1, '~');
      mark += std::to_string(++next[key]);
      candidate = Shorten(names[i], mark, width);
    } while (uses.count(candidate) != 0);
    uses[candidate] = 1;
    out[i] = candidate;
  }
  return out;
}

std::string SelectFile(Editor& ed, std::string& directory, std::string& pattern,
                       const std::string& title) {
  Files& files = ed.files;
  Console& con = ed.con;
  // The remembered directory replaces whatever the caller passed in.
  directory = ed.fileDialog.directory;
  if (!directory.empty()) {
    // A remembered directory that has gone since would lock the dialog out
    // for the rest of the run; the current directory stands in for it.
    SearchDirectory(files, directory, "*");
    if (FileError(files) && FileErrorNumber(files) != kErrorFileNotFound) directory.clear();
  }
  if (directory.empty()) {
    directory = CurrentDirectory(files);
    // This return and the one below come before the display is saved, so there is nothing to
    // restore.
    if (FileError(files)) return kFileDialogError1;
  }
  directory = NormalizeDirectory(directory);
  SearchDirectory(files, directory, pattern);
  if (FileError(files) && FileErrorNumber(files) != kErrorFileNotFound) return kFileDialogError1;
  CellBuffer saved;
  // The area takes in the strips painted at columns 74 and 75 and row 23, not just the frame.
  SaveRectHidden(con, 5, 6, 23, 75, saved);
  CursorState cursor = SaveCursor(con);

  // The values follow the order of Dialog's fields, so a new field needs its value in the same
  // place. lastGood starts as the directory just searched with success.
  Dialog d{ed, directory, pattern, title, directory, {}, {}, {}, 1, 1, {}, false, {}};
  Phase phase = Rebuild(d);
  while (phase != Phase::kDone) phase = phase == Phase::kList ? ListPhase(d) : NamePhase(d);

  if (d.result == kFileDialogError) {
    int error = FileErrorNumber(files);
    directory = d.lastGood;
    SetFileErrorNumber(files, error);
  }
  // Kept after a cancel too, so the next call opens where the user left off.
  ed.fileDialog.directory = directory;
  RestoreRectHidden(con, 5, 6, 23, 75, saved);
  RestoreCursor(con, cursor);
  // Empty when the dialog was cancelled, since only a choice or an error sets it.
  return d.result;
}
