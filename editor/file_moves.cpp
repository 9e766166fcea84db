/*
 * Builds larger moves out of positioned reads and writes on handles that are already open. ReadAt
 * and WriteAt seek, then transfer, and test the error number after both steps. The gap functions
 * go through them chunk by chunk, while CopyContents seeks once in each file and lets the
 * positions advance. OpenGap and CloseGap return nothing, so their caller must ask FileError
 * whether the move went through.
 */
#include "editor/file_moves.h"

#include <algorithm>
#include <vector>

#include "editor/help_file_storage.h"

bool ReadAt(Files& files, int handle, int64_t position, void* buf, long count) {
  SeekFile(files, handle, position);
  if (FileError(files)) return false;
  ReadFile(files, handle, buf, count);
  return !FileError(files);
}

bool WriteAt(Files& files, int handle, int64_t position, const void* buf, long count) {
  SeekFile(files, handle, position);
  if (FileError(files)) return false;
  WriteFile(files, handle, buf, count);
  return !FileError(files);
}

bool WriteRecord(Files& files, int handle, const ScreenEntry& entry, int s) {
  uint8_t rec[kScreenEntryBytes];
  EncodeScreenEntry(entry, rec);
  // Screens count from 1, so the record of screen 1 starts right after the header.
  return WriteAt(files, handle, kHeaderBytes + int64_t{kScreenEntryBytes} * (s - 1), rec,
                 kScreenEntryBytes);
}

bool CopyContents(Files& files, int from, int to, long bufferBytes) {
  std::vector<uint8_t> buf(static_cast<size_t>(bufferBytes));
  int64_t length = FileLength(files, from);
  if (FileError(files)) return false;
  SeekFile(files, from, 0);
  if (FileError(files)) return false;
  SeekFile(files, to, 0);
  if (FileError(files)) return false;
  for (int64_t done = 0; done < length;) {
    long count = static_cast<long>(std::min<int64_t>(bufferBytes, length - done));
    ReadFile(files, from, buf.data(), count);
    if (FileError(files)) return false;
    WriteFile(files, to, buf.data(), count);
    if (FileError(files)) return false;
    done += count;
  }
  return true;
}

void OpenGap(Files& files, int handle, int64_t position, int64_t n) {
  int64_t length = FileLength(files, handle);
  if (FileError(files) || n <= 0) return;
  // No bytes have to move, so growing the file is enough: length 10, position 12 and n 5 give 17
  // bytes.
  if (length <= position) {
    TruncateFile(files, handle, std::max(length, position) + n);
    return;
  }
  std::vector<uint8_t> buf(static_cast<size_t>(kMoveChunkBytes));
  // Goes from the end down, because each chunk lands n bytes higher and from the front would
  // overwrite bytes not yet read.
  for (int64_t end = length; end > position;) {
    int64_t start = std::max(position, end - kMoveChunkBytes);
    auto count = static_cast<long>(end - start);
    if (!ReadAt(files, handle, start, buf.data(), count)) return;
    if (!WriteAt(files, handle, start + n, buf.data(), count)) return;
    end = start;
  }
}

void CloseGap(Files& files, int handle, int64_t position, int64_t n) {
  int64_t length = FileLength(files, handle);
  if (FileError(files) || n <= 0) return;
  std::vector<uint8_t> buf(static_cast<size_t>(kMoveChunkBytes));
  // Goes upward, as chunks land lower. The file keeps its length: with 100 bytes, position 20 and
  // n 10, bytes 30 to 99 move to 20 and the last 10 stay for the caller to cut.
  for (int64_t from = position + n; from < length;) {
    auto count = static_cast<long>(std::min<int64_t>(kMoveChunkBytes, length - from));
    if (!ReadAt(files, handle, from, buf.data(), count)) return;
    if (!WriteAt(files, handle, from - n, buf.data(), count)) return;
    from += count;
  }
}
