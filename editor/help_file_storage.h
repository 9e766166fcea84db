// Reading and writing the help file being edited. Each store updates the
// file itself in place (the bytes behind a screen move up or down as it grows
// or shrinks), in one pass, after writing the bytes it replaces to a rollback
// journal: a store that fails is undone at once, one cut short by the next
// open. Every open and store holds an advisory lock on the file, and a store
// into a file that is no longer the one last read or written is refused.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/files.h"

struct Editor;

// Chunk size of the moves inside a file.
constexpr long kMoveChunkBytes = 32767;
// Buffer of the copy made by Save As.
constexpr long kCopyBufferBytes = 8192;

// Makes a help file the open file and reads its table; an empty or blank
// name asks for one with the file selection dialog.
bool OpenHelpFile(Editor& ed, const std::string& name);
// Reads screen s into the link table and onto the display.
bool LoadScreen(Editor& ed, int s);
// Writes the current screen s into the open help file (asks for a name and
// makes a new file when there is none). Error 127: nothing was written; a
// new screen left unchanged is then given up and screen N shown instead.
bool StoreScreen(Editor& ed, int s);
// The screen count stored in the open help file (byte 3); 0 without one.
int HelpFileCount(Editor& ed);
// Asks for a name, then writes a new one-screen file from data (no file
// open), or copies the open file to the name.
bool SaveHelpFileAs(Editor& ed, const std::vector<uint8_t>& data);

// Move the tail of an open file up by n bytes from position, or down by n
// bytes onto position.
void OpenGap(Files& files, int handle, int64_t position, int64_t n);
void CloseGap(Files& files, int handle, int64_t position, int64_t n);

// The parts below do the file work without any dialog.

// The message for the file error number, naming the damaged screen for
// kErrorDamaged.
void ShowFileError(Editor& ed);
std::string DamageText(int s);
// True when a name has a file-name part after its last "/".
bool HasFileNamePart(const std::string& name);
// Notes the open file as it is now (identity and table) after it was
// written from the start.
void NoteHelpFile(Editor& ed);

// The name with the extension added when its file-name part has none (a
// leading dot does not start one); WithHelpExtension adds ".hlp".
std::string WithDefaultExtension(const std::string& name, const std::string& extension);
std::string WithHelpExtension(const std::string& name);
// The name of the backup: the file name up to its first "." then ".bak".
std::string BackupName(const std::string& name);
// Reads the table of a help file into the library; shows nothing. On
// failure the library is unchanged and the error number says why: a file
// that opened but is no help file gives 62 (empty, no screens, table cut
// short) or 53 (no signature).
enum class TableRead { kRead, kOpenFailed, kNotHelpFile };
TableRead ReadHelpFileTable(Editor& ed, const std::string& name);
// Writes screen s's data (packed image of imageLength bytes, then its link
// block) into the open file and sets its table entry; writes nothing when
// the file already holds exactly that. A new screen N left without changes is
// given up instead (error 127, N back by one). On any failure the file and
// the table are as they were.
bool WriteScreenData(Editor& ed, int s, const std::vector<uint8_t>& data, int imageLength);
// Saves under the given name: the backup, then the copy of the open file or
// the new one-screen file. Shows "Unable to create .BAK file" itself.
bool SaveHelpFileTo(Editor& ed, const std::string& name, const std::vector<uint8_t>& data);
