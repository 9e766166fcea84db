// The rollback journal of an in-place store. Before a store changes the help
// file it writes the bytes it is about to overwrite, and the file's old
// length, to a journal and makes that durable; then it changes the file itself
// (same inode, owner, permissions and links) and deletes the journal. A store
// cut short leaves a journal, and the next open puts the old bytes back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/files.h"

struct JournalExtent {
  int64_t offset = 0;
  std::vector<uint8_t> bytes;  // as they were before the store
};

struct Journal {
  FileIdentity file;  // device and inode of the help file it belongs to
  int64_t oldLength = 0;
  std::vector<JournalExtent> extents;
};

// Where the journal of a help file goes: beside it when its directory takes
// new files, else in the user's state directory under a name made from the
// file's device and inode. target is the file itself (links followed).
std::string JournalPath(const std::string& target, const FileIdentity& identity);
// The journal's bytes, checksummed at the end so that a journal cut short by
// a crash is known for one that never took effect.
std::vector<uint8_t> EncodeJournal(const Journal& journal);
bool DecodeJournal(const std::vector<uint8_t>& bytes, Journal& journal);
// A journal encoded in place, for a store whose old bytes are large: the
// bytes of each span are read from the file straight into the journal (at
// the positions given in at) and then sealed with the checksum, so that the
// store keeps a single copy of them.
struct JournalSpan {
  int64_t offset = 0;
  int64_t length = 0;
};
std::vector<uint8_t> LayOutJournal(const FileIdentity& file, int64_t oldLength,
                                   const std::vector<JournalSpan>& spans, std::vector<size_t>& at);
void SealJournal(std::vector<uint8_t>& bytes);
// Writes and syncs the journal (and its directory entry), with the file's
// permission bits so that whoever may write the file may also undo it.
bool WriteJournal(Files& files, const std::string& path, const Journal& journal, unsigned mode);
bool WriteJournalBytes(Files& files, const std::string& path, const std::vector<uint8_t>& bytes,
                       unsigned mode);
// Puts the old bytes back into the open help file, cuts it to its old length
// and syncs it.
bool RestoreFromJournal(Files& files, int handle, const Journal& journal);
// Removes a journal that has done its work; one that cannot be removed is
// emptied, which makes it void. Keeps the error number as it was.
void RemoveJournal(Files& files, const std::string& path);

enum class Rollback { kNone, kRolledBack, kFailed };
// Rolls back a store of the named help file that never finished, from
// whichever journal it left. kFailed leaves the error number set.
Rollback RollBackHelpFile(Files& files, const std::string& name);
