// Screen import (F3): fills a blank current screen with a picture taken from
// an ASCII text file (paged through with the text browser, one screenful
// kept), an ANSI screen file (played through the ANSI console interpreter),
// a BSAVE screen file or a raw binary screen file. Enter keeps the picture,
// Esc puts the screen back as it was.
#pragma once

#include <string>

#include "common/console.h"
#include "common/files.h"

struct Editor;

// The file types, numbered by their rows in the SCREEN IMPORT dialog.
enum ImportType : int {
  kImportAscii = 6,
  kImportAnsi = 7,
  kImportBsave = 8,
  kImportBinary = 9,
};

inline constexpr int kBsaveHeaderBytes = 7;
// ANSI files are read and played in pieces of this size, whatever their length.
inline constexpr long kAnsiReadBytes = 32767;

// True when the current screen may receive an import: it is blank and
// unchanged (stored as a blank image, or not stored yet on a full-width
// display).
bool ImportAllowed(const Editor& ed);

// The import on the current screen, numbered screen.
void ImportScreen(Editor& ed, int screen);
// F3 of the main loop: the import when it is allowed, else nothing.
void ImportKey(Editor& ed);

// Plays an ANSI file onto cells (rows x 80, what the display shows on entry),
// up to its first SUB; bytes 254 and 255 are drawn as blanks. False on a
// read error, the file error number set.
bool PlayAnsiFile(Files& files, const std::string& path, int rows, CellBuffer& cells);
