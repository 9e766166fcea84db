// Keeping unsaved work when the terminal hangs up or the editor is told to
// end: a copy of the help file with the current screen stored into it, kept
// beside the file and never written over it.
#pragma once

#include <string>

struct Editor;

// NAME.save beside the help file NAME; "scribox.save" in the working
// directory for a file that has no name yet.
std::string RecoveryName(const std::string& helpFileName);
// Notes the document as the main loop is about to wait: what the copy holds
// when the end comes in the middle of a command.
void NoteSettledDocument(Editor& ed);
// Writes the copy when the settled document has unsaved changes. Shows
// nothing and waits for nothing (the terminal may be gone); the editor state
// is left unusable, so the program ends next. True when a copy was written;
// a copy that could not be finished is removed.
bool KeepUnsavedWork(Editor& ed);
// Says so in a message box when a copy newer than the help file lies beside it.
void ReportKeptWork(Editor& ed, const std::string& helpFileName);
