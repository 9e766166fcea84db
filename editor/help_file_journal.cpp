/*
 * Turns the old bytes of a help file into a checksummed image, writes it to disk, and later uses
 * it to put the file back. LayOutJournal, the filling of the spans, SealJournal and
 * WriteJournalBytes must run in that order, before the help file is touched; EncodeJournal does
 * the first three from a Journal in memory. RollBackHelpFile looks in both places a journal may
 * lie and restores only from one that DecodeJournal accepts and whose device and inode match. The
 * steps share one error number in Files, so it is saved around closing and cleaning up.
 */
#include "editor/help_file_journal.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "common/help_format.h"

namespace {

// Version 1 was checksummed byte by byte, too slow for a large tail; its
// journals are still read, so that one left by an older build rolls back.
constexpr char kMagic[8] = {'S', 'C', 'R', 'B', 'J', 'N', 'L', '2'};
constexpr char kMagicVersion1[8] = {'S', 'C', 'R', 'B', 'J', 'N', 'L', '1'};
// The magic, then device, inode, old length and extent count, 8 bytes each: 40 bytes in all.
constexpr size_t kHeadBytes = sizeof kMagic + 4 * 8;
// The offset and length that stand before the bytes of an extent.
constexpr size_t kExtentHeadBytes = 2 * 8;
// Pieces of the writes back into the file.
constexpr long kPieceBytes = 1 << 20;

uint64_t Get64(const uint8_t* p) {
  uint64_t v = 0;
  // The lowest byte comes first on any host. Each byte is widened before the shift, since shifting
  // an int by 32 or more is undefined.
  for (int i = 0; i < 8; ++i) v |= uint64_t{p[i]} << (8 * i);
  return v;
}

void Set64(uint8_t* p, uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint64_t ChecksumVersion1(const uint8_t* p, size_t n) {
  uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

// Get64 as one load: the checksum reads a whole tail of them.
uint64_t Word(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  return v;
}

// r must lie within 1 and 63: at 0 the right shift would be by 64, which is undefined.
uint64_t Rotl(uint64_t v, int r) { return (v << r) | (v >> (64 - r)); }

// Four independent lanes of multiply and rotate over 8-byte words, so that a
// journal of a whole file's tail is summed at memory speed; the lanes and the
// last bytes are then folded in and the result mixed.
uint64_t Checksum(const uint8_t* p, size_t n) {
  constexpr uint64_t k1 = 0x9E3779B185EBCA87ull, k2 = 0xC2B2AE3D27D4EB4Full,
                     k3 = 0x165667B19E3779F9ull, k4 = 0x85EBCA77C2B2AE63ull,
                     k5 = 0x27D4EB2F165667C5ull;
  auto step = [](uint64_t lane, const uint8_t* word) { return Rotl(lane + Word(word) * k2, 31) * k1; };
  // The lanes start from different values, so that the same words in another lane give another
  // result.
  uint64_t a = k1 + k2, b = k2, c = 0, d = 0 - k1;
  size_t i = 0;
  // Only whole blocks of 32 bytes go through the lanes; the rest is added byte by byte below. An
  // input of 70 bytes makes two blocks and 6 single bytes.
  for (; i + 32 <= n; i += 32) {
    a = step(a, p + i);
    b = step(b, p + i + 8);
    c = step(c, p + i + 16);
    d = step(d, p + i + 24);
  }
  uint64_t h = n * k5;
  for (uint64_t lane : {a, b, c, d}) h = Rotl(h ^ (Rotl(lane * k2, 31) * k1), 27) * k1 + k4;
  for (; i < n; ++i) h = Rotl(h ^ (p[i] * k5), 11) * k1;
  h ^= h >> 33;
  h *= k2;
  h ^= h >> 29;
  h *= k3;
  h ^= h >> 32;
  return h;
}

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string BaseOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// For "/docs/a.hlp" this gives "/docs/.a.hlp.journal"; a target without a slash gives a name
// without a directory.
std::string BesidePath(const std::string& target) {
  return DirectoryOf(target) + "." + BaseOf(target) + ".journal";
}

// Empty when there is no state directory: WriteJournalBytes then fails with 75, and
// RollBackHelpFile passes over the place.
std::string StatePath(const FileIdentity& identity, bool make) {
  std::string dir = StateDirectory(make);
  if (dir.empty()) return std::string();
  return dir + "/" + std::to_string(identity.device) + "-" + std::to_string(identity.inode) +
         ".journal";
}

bool ReadWhole(Files& files, const std::string& path, std::vector<uint8_t>& bytes) {
  int h = OpenFile(files, path, OpenMode::kRead);
  if (h < 0) return false;
  int64_t length = FileLength(files, h);
  // Nothing larger can be a journal of a help file.
  bool ok = !FileError(files) && length <= 2 * kLargestHelpFile;
  if (ok) {
    bytes.resize(static_cast<size_t>(length));
    ok = length == 0 || ReadFileAt(files, h, 0, bytes.data(), static_cast<long>(length)) == length;
  }
  // The number is saved because closing may change it. For a file that is too long the result is
  // false with no error set.
  int error = FileErrorNumber(files);
  CloseFile(files, h);
  SetFileErrorNumber(files, error);
  return ok;
}

}  // namespace

std::string JournalPath(const std::string& target, const FileIdentity& identity) {
  if (DirectoryOfWritable(target)) return BesidePath(target);
  return StatePath(identity, true);
}

// Leaves the bytes of the spans zero, to be filled at the positions in at before sealing. Spans of
// 10 and 20 bytes make 40 + 26 + 36 + 8 = 110 bytes, with at holding 56 and 82.
std::vector<uint8_t> LayOutJournal(const FileIdentity& file, int64_t oldLength,
                                   const std::vector<JournalSpan>& spans,
                                   std::vector<size_t>& at) {
  size_t size = kHeadBytes + 8;
  for (const JournalSpan& span : spans) size += kExtentHeadBytes + static_cast<size_t>(span.length);
  std::vector<uint8_t> out(size);
  std::memcpy(out.data(), kMagic, sizeof kMagic);
  Set64(out.data() + sizeof kMagic, file.device);
  Set64(out.data() + sizeof kMagic + 8, file.inode);
  Set64(out.data() + sizeof kMagic + 16, static_cast<uint64_t>(oldLength));
  Set64(out.data() + sizeof kMagic + 24, spans.size());
  at.clear();
  size_t p = kHeadBytes;
  for (const JournalSpan& span : spans) {
    Set64(out.data() + p, static_cast<uint64_t>(span.offset));
    Set64(out.data() + p + 8, static_cast<uint64_t>(span.length));
    p += kExtentHeadBytes;
    at.push_back(p);
    p += static_cast<size_t>(span.length);
  }
  return out;
}

void SealJournal(std::vector<uint8_t>& bytes) {
  // The last 8 bytes hold the sum and are not part of it. Anything changed in front of them after
  // sealing makes the sum stale, and DecodeJournal then refuses the journal.
  const size_t n = bytes.size() - 8;
  Set64(bytes.data() + n, Checksum(bytes.data(), n));
}

std::vector<uint8_t> EncodeJournal(const Journal& journal) {
  std::vector<JournalSpan> spans;
  for (const JournalExtent& e : journal.extents)
    spans.push_back(JournalSpan{e.offset, static_cast<int64_t>(e.bytes.size())});
  std::vector<size_t> at;
  std::vector<uint8_t> out = LayOutJournal(journal.file, journal.oldLength, spans, at);
  // at has one position for each extent, in the same order.
  for (size_t i = 0; i < at.size(); ++i)
    std::copy(journal.extents[i].bytes.begin(), journal.extents[i].bytes.end(),
              out.begin() + static_cast<std::ptrdiff_t>(at[i]));
  SealJournal(out);
  return out;
}

// The journal may be used only when this returns true, as a check that fails among the extents
// leaves it partly filled.
bool DecodeJournal(const std::vector<uint8_t>& bytes, Journal& journal) {
  journal = Journal{};
  const size_t n = bytes.size();
  // An emptied journal fails here, which is what makes the truncation in RemoveJournal enough to
  // void it.
  if (n < kHeadBytes + 8) return false;
  const bool version1 = std::memcmp(bytes.data(), kMagicVersion1, sizeof kMagic) == 0;
  if (!version1 && std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return false;
  const uint64_t sum =
      version1 ? ChecksumVersion1(bytes.data(), n - 8) : Checksum(bytes.data(), n - 8);
  if (Get64(bytes.data() + n - 8) != sum) return false;
  const uint8_t* p = bytes.data() + sizeof kMagic;
  const uint8_t* end = bytes.data() + n - 8;
  journal.file.device = Get64(p);
  journal.file.inode = Get64(p + 8);
  journal.oldLength = static_cast<int64_t>(Get64(p + 16));
  uint64_t count = Get64(p + 24);
  p += 32;
  if (journal.oldLength < 0 || journal.oldLength > 2 * kLargestHelpFile) return false;
  for (uint64_t i = 0; i < count; ++i) {
    // The end lies before the checksum, so no extent can reach into it. Nothing is reserved from
    // count, so one that is too large just runs out of bytes here.
    if (end - p < 16) return false;
    JournalExtent e;
    e.offset = static_cast<int64_t>(Get64(p));
    uint64_t length = Get64(p + 8);
    p += 16;
    if (e.offset < 0 || length > static_cast<uint64_t>(end - p) ||
        e.offset + static_cast<int64_t>(length) > journal.oldLength)
      return false;
    e.bytes.assign(p, p + length);
    p += length;
    journal.extents.push_back(std::move(e));
  }
  // Bytes left over mean that the count does not fit the contents, and the journal is refused.
  return p == end;
}

bool WriteJournal(Files& files, const std::string& path, const Journal& journal, unsigned mode) {
  return WriteJournalBytes(files, path, EncodeJournal(journal), mode);
}

bool WriteJournalBytes(Files& files, const std::string& path, const std::vector<uint8_t>& bytes,
                       unsigned mode) {
  if (path.empty()) {
    SetFileErrorNumber(files, 75);  // no place the user may write
    return false;
  }
  // Only read and write permission bits are taken over; execute and set-id bits are dropped.
  int h = CreateFile(files, path, mode & 0666);
  if (h < 0) return false;
  WriteFileAt(files, h, 0, bytes.data(), static_cast<long>(bytes.size()));
  if (!FileError(files)) SyncFile(files, h);
  int error = FileErrorNumber(files);
  CloseFile(files, h);
  // A failure that shows up only on closing counts too, but does not replace an earlier one.
  if (error == 0) error = FileErrorNumber(files);
  // Without its directory entry on disk a crash could lose the journal
  // after the file has started to change.
  if (error == 0) {
    SyncDirectoryOf(files, path);
    error = FileErrorNumber(files);
  }
  if (error != 0) {
    // A journal that may not have reached the disk is not kept. Deleting it can set another
    // number, so the first one is put back.
    DeleteFile(files, path);
    SetFileErrorNumber(files, error);
    return false;
  }
  return true;
}

// Writes to fixed offsets, so a rollback that was itself cut short can be run again from the same
// journal with the same result.
bool RestoreFromJournal(Files& files, int handle, const Journal& journal) {
  for (const JournalExtent& e : journal.extents)
    for (size_t done = 0; done < e.bytes.size();) {
      long count = static_cast<long>(std::min<size_t>(kPieceBytes, e.bytes.size() - done));
      WriteFileAt(files, handle, e.offset + static_cast<int64_t>(done), e.bytes.data() + done,
                  count);
      if (FileError(files)) return false;
      done += static_cast<size_t>(count);
    }
  // Comes after the extents: those may have to lengthen a file the store had cut, and this takes
  // off what the store had added at the end.
  TruncateFile(files, handle, journal.oldLength);
  if (FileError(files)) return false;
  SyncFile(files, handle);
  return !FileError(files);
}

void RemoveJournal(Files& files, const std::string& path) {
  int error = FileErrorNumber(files);
  DeleteFile(files, path);
  if (FileError(files)) {
    // An empty journal is void: it can never roll anything back.
    int h = OpenFile(files, path, OpenMode::kReadWrite);
    if (h >= 0) {
      TruncateFile(files, h, 0);
      SyncFile(files, h);
      CloseFile(files, h);
    }
  } else {
    // Without this a crash could bring the journal back, and a later open would roll the file back
    // again.
    SyncDirectoryOf(files, path);
  }
  SetFileErrorNumber(files, error);
}

Rollback RollBackHelpFile(Files& files, const std::string& name) {
  // The journal is named after the file itself, so opening through a link must look beside the
  // link's target.
  const std::string target = LinkTarget(name);
  int h = OpenFile(files, target, OpenMode::kRead);
  if (h < 0) {
    SetFileErrorNumber(files, 0);
    return Rollback::kNone;  // the open that follows reports it
  }
  FileIdentity identity;
  bool known = IdentifyFile(files, h, identity);
  CloseFile(files, h);
  SetFileErrorNumber(files, 0);
  if (!known) return Rollback::kNone;
  Rollback result = Rollback::kNone;
  // Whether the directory takes new files may have changed since the store, so both places are
  // tried whatever JournalPath would choose now.
  for (const std::string& path : {BesidePath(target), StatePath(identity, false)}) {
    if (path.empty() || !FileExists(files, path)) continue;
    std::vector<uint8_t> bytes;
    Journal journal;
    if (!ReadWhole(files, path, bytes)) {
      SetFileErrorNumber(files, 0);
      continue;
    }
    if (!DecodeJournal(bytes, journal)) {
      // Cut short while it was written: the file was never touched.
      RemoveJournal(files, path);
      continue;
    }
    // A journal left by another file that once had this name is not ours.
    if (journal.file.device != identity.device || journal.file.inode != identity.inode) continue;
    // Opened for writing only once there is something to restore, so a file without a journal
    // needs no write permission.
    int w = OpenFile(files, target, OpenMode::kReadWrite);
    if (w < 0) return Rollback::kFailed;
    LockFile(files, w, true);
    bool ok = !FileError(files) && RestoreFromJournal(files, w, journal);
    int error = FileErrorNumber(files);
    CloseFile(files, w);
    SetFileErrorNumber(files, error);
    // The journal stays where it is, so the next open can try again.
    if (!ok) return Rollback::kFailed;
    RemoveJournal(files, path);
    result = Rollback::kRolledBack;
  }
  SetFileErrorNumber(files, 0);
  return result;
}
