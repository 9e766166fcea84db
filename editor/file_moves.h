// Moving and copying bytes inside and between open files, for the help file
// storage. Each operation stops at the first failure and leaves the file
// error number set; true means every step went through.
#pragma once

#include <cstdint>
#include <string>

#include "common/files.h"
#include "common/help_format.h"

// Bytes of the header and table of a file of n screens.
inline int64_t HeaderBytes(int n) { return kHeaderBytes + int64_t{kScreenEntryBytes} * n; }

bool ReadAt(Files& files, int handle, int64_t position, void* buf, long count);
bool WriteAt(Files& files, int handle, int64_t position, const void* buf, long count);
// Writes the record of screen s at its place in the table.
bool WriteRecord(Files& files, int handle, const ScreenEntry& entry, int s);
// Copies everything of one open file into another, from the start.
bool CopyContents(Files& files, int from, int to, long bufferBytes);
