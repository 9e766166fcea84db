// The thin file layer over POSIX. Every operation sets the shared file error
// number: 0 on success, else the number of the message table.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

enum class FileOp {
  kOpen,
  kCreate,
  kRead,
  kWrite,
  kSeek,
  kLength,
  kTruncate,
  kClose,
  kSync,
  kDelete,
  kRename,
  kExists,
  kSearch,
  kStat,
  kAttributes,
  kLock,
};

struct Files {
  int errorNumber = 0;
  // A seam for fault tests: when set and it returns an errno value other than
  // 0, the operation fails with that errno before it touches anything.
  std::function<int(FileOp)> fault;
};

// The numbers of the message table that the code sets or tests itself.
enum FileErrorCode : int {
  kErrorBadFileNumber = 52,
  kErrorFileNotFound = 53,
  kErrorDeviceIo = 57,
  kErrorFileExists = 58,
  kErrorDiskFull = 61,
  kErrorInputPastEnd = 62,  // also: a file that opened but is no help file
  kErrorBadFileName = 64,
  kErrorWriteProtected = 70,
  kErrorRenameAcrossDisks = 74,
  kErrorAccessDenied = 75,
  kErrorPathNotFound = 76,
  kErrorTooManyHandles = 78,
  kErrorInvalidParameter = 82,
  kErrorBufferTooSmall = 83,
  kErrorLockingConflict = 85,
  // Numbers the file layer and the editor give beside the table's.
  kErrorChangedByAnother = 88,  // the help file is not the one last read
  kErrorDamaged = 89,           // a screen cannot be read as the format says
  kErrorNotRegularFile = 90,    // a FIFO, a device, a socket
  kErrorIsDirectory = 91,
  // The editor's own refusal: nothing was written, nothing was damaged, and
  // the caller goes on without a message.
  kErrorRefused = 127,
  // An errno with no number of its own in the table: kErrnoBase + errno,
  // whose message is the system's text for it. No failure is ever taken for
  // the editor's refusal.
  kErrnoBase = 1000,
};

bool FileError(const Files& files);
int FileErrorNumber(const Files& files);
void SetFileErrorNumber(Files& files, int n);
// The text of the message table for n (numbers 128 to 999 count as 127;
// from kErrnoBase on, the system's text for the errno).
std::string ErrorMessage(int n);
// The number an errno value maps to, as the platform mapping fixes it.
int ErrorNumberFromErrno(int err, const std::string& path = std::string());

enum class OpenMode { kRead, kReadWrite };

// Handles are file descriptors; -1 when the operation failed. Only regular
// files open: a FIFO or a device would block or be read forever.
int OpenFile(Files& files, const std::string& path, OpenMode mode);
// Creates (or empties) a file, open for reading and writing. Mode bits as for
// creat(2), before the umask.
int CreateFile(Files& files, const std::string& path, unsigned mode = 0666);
void CloseFile(Files& files, int handle);
// Returns the bytes read; fewer than asked sets 62.
long ReadFile(Files& files, int handle, void* buf, long count);
// Returns the bytes written; fewer than asked sets 61.
long WriteFile(Files& files, int handle, const void* buf, long count);
void SeekFile(Files& files, int handle, int64_t position);
int64_t FileLength(Files& files, int handle);
void TruncateFile(Files& files, int handle, int64_t length);
void SyncFile(Files& files, int handle);
// Positioned reads and writes: the file position is left alone. The same
// short-count errors as ReadFile and WriteFile.
long ReadFileAt(Files& files, int handle, int64_t position, void* buf, long count);
long WriteFileAt(Files& files, int handle, int64_t position, const void* buf, long count);
// An advisory lock on the whole file, held until the handle is closed. It
// never waits: a lock held elsewhere sets 85.
void LockFile(Files& files, int handle, bool exclusive);

// What tells one file, and one state of it, from another.
struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = -1;
  int64_t modifiedSeconds = 0;
  long modifiedNanoseconds = 0;
  bool operator==(const FileIdentity&) const = default;
};
bool IdentifyFile(Files& files, int handle, FileIdentity& identity);
// True when the user may create files in the directory of path (a sticky
// directory counts: the files made there are the user's own).
bool DirectoryOfWritable(const std::string& path);
// The user's state directory for the editor (XDG_STATE_HOME, else
// ~/.local/state, then /scribox); made when missing if make is set. Empty
// when there is none.
std::string StateDirectory(bool make);
void DeleteFile(Files& files, const std::string& path);
void RenameFile(Files& files, const std::string& from, const std::string& to);
// True when a regular file of that name exists; a missing file sets 53.
bool FileExists(Files& files, const std::string& path);

struct DirEntry {
  std::string name;
  bool isDirectory = false;
  int64_t size = 0;
  int64_t modified = 0;  // seconds since the epoch
};
// The entries of a directory whose names match the pattern (* and ?,
// letters in either case; names as they are), "." and ".." left out; sorted
// by name. No match sets 53.
std::vector<DirEntry> SearchDirectory(Files& files, const std::string& directory,
                                      const std::string& pattern);
bool MatchPattern(const std::string& pattern, const std::string& name);

// The running program's full path name; empty when the system does not say.
std::string ProgramPath();

// What the file layer keeps of a file when another takes its place.
struct FileStatus {
  unsigned mode = 0;  // permission bits
  int uid = -1;
  int gid = -1;
  int64_t modifiedSeconds = 0;
  long modifiedNanoseconds = 0;
};
bool StatFile(Files& files, const std::string& path, FileStatus& status);
// The permission bits a file created with mode gets under the process's umask.
unsigned NewFileMode(unsigned mode);
// Gives an open file the permissions, and where allowed the owner, of another.
void SetFileAttributes(Files& files, int handle, const FileStatus& status);
void SetFileTime(Files& files, int handle, const FileStatus& status);
// The permission bits a new file gets: 0666 less the umask.
unsigned NewFileMode();
// Creates a new, empty file with a unique name in the directory of nearPath,
// open for reading and writing; its name is returned in tempPath.
int CreateTempFile(Files& files, const std::string& nearPath, std::string& tempPath);
// Makes the finished temporary file the file name: its permissions, on disk,
// then renamed over name, so that a failure leaves the old file whole. The
// handle is closed whatever happens.
bool CommitCopy(Files& files, int handle, const std::string& temp, const std::string& name,
                const FileStatus& status);
// Closes (a handle of -1: already closed) and removes an unfinished copy,
// keeping the error that stopped it.
void DropCopy(Files& files, int handle, const std::string& temp);
// The file a name leads to, through any symbolic links; the name itself
// when it leads nowhere. Sets no error.
std::string LinkTarget(const std::string& path);
// Makes a rename in the directory of path survive a crash.
void SyncDirectoryOf(Files& files, const std::string& path);
// True when both names lead to the same existing file.
bool SameFile(Files& files, const std::string& a, const std::string& b);
// The process's current directory, ending in "/".
std::string CurrentDirectory(Files& files);
// True when a directory of that name exists.
bool DirectoryExists(Files& files, const std::string& path);
