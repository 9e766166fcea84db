/*
 * Wraps the system's file calls so that a failure ends up as a DOS-style number in
 * files.errorNumber. An operation normally starts with Fault, which clears the last error and lets
 * an optional hook make it fail, then makes the system call and has Fail translate errno. The next
 * operation clears the number again, so callers look at FileError in between. A file is replaced
 * by way of a copy: CreateTempFile makes it next to the original, the caller writes it, and
 * CommitCopy renames it into place or DropCopy removes it.
 */
#include "files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct MessageRow {
  int number;
  const char* text;
};

// ErrorMessage searches this from the top, so the order is free; a number with no row gives
// "Undefined error".
constexpr MessageRow kMessages[] = {
    {7, "Out of string space"},
    {14, "Out of memory"},
    {25, "Device fault"},
    {27, "Out of paper"},
    {52, "Bad file number"},
    {53, "File not found"},
    {57, "Device I/O error"},
    {58, "File already exists"},
    {61, "Disk is full"},
    {62, "Input past end"},
    {64, "Bad filename"},
    {67, "Directory is full"},
    {68, "Device unavailable"},
    {70, "Write protect violation"},
    {71, "Drive not ready"},
    {72, "Disk media error"},
    {73, "Network not installed"},
    {74, "Rename across disks"},
    {75, "Access denied"},
    {76, "Path not found"},
    {77, "Invalid drive spec"},
    {78, "Too many handles"},
    {79, "Bad FAT image"},
    {80, "Invalid time data"},
    {81, "Invalid date data"},
    {82, "Invalid parameter"},
    {83, "Buffer too small"},
    {84, "Current directory renamed"},
    {85, "Locking conflict"},
    {86, "Sharing conflict"},
    {87, "Read-only conflict"},
    {kErrorChangedByAnother, "Help file was changed by another program"},
    {kErrorDamaged, "Help file is damaged"},
    {kErrorNotRegularFile, "Not a regular file"},
    {kErrorIsDirectory, "Is a directory"},
    {100, "Insufficient number of elements"},
};

// True when the directory part of a path is missing, which DOS reports as
// "path not found" rather than "file not found".
bool DirectoryMissing(const std::string& path) {
  // For "docs/a/b.txt" this tests "docs/a". A path with no slash, or with its only slash in front,
  // lies in the current or root directory, which is taken to exist.
  size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash == 0) return false;
  struct stat st {};
  return stat(path.substr(0, slash).c_str(), &st) != 0 || !S_ISDIR(st.st_mode);
}

// Clears the error first, so that a success leaves 0 behind. The hook returns an errno value, 0
// meaning go on; anything else is translated and the true result tells the caller to give up.
bool Fault(Files& files, FileOp op, const std::string& path = std::string()) {
  files.errorNumber = 0;
  if (!files.fault) return false;
  int err = files.fault(op);
  if (err == 0) return false;
  files.errorNumber = ErrorNumberFromErrno(err, path);
  return true;
}

// Must come straight after the failed call, before another one can change errno.
void Fail(Files& files, const std::string& path = std::string()) {
  files.errorNumber = ErrorNumberFromErrno(errno, path);
}

// Whether path names an entry of the given type (S_IFREG, S_IFDIR); another
// type fails with the given error number.
bool ExistsAs(Files& files, const std::string& path, mode_t type, int wrongType) {
  if (Fault(files, FileOp::kExists, path)) return false;
  struct stat st {};
  // stat follows symbolic links, so a link counts as whatever it points to.
  if (stat(path.c_str(), &st) != 0) {
    Fail(files, path);
    return false;
  }
  if ((st.st_mode & S_IFMT) != type) {
    files.errorNumber = wrongType;
    return false;
  }
  return true;
}

}  // namespace

bool FileError(const Files& files) { return files.errorNumber != 0; }
int FileErrorNumber(const Files& files) { return files.errorNumber; }
void SetFileErrorNumber(Files& files, int n) { files.errorNumber = n; }

std::string ErrorMessage(int n) {
  // Such a number carries an errno value that ErrorNumberFromErrno had no own number for; taking
  // the base off gives it back.
  if (n > kErrnoBase) {
    char buf[256];
    // The GNU variant returns its text rather than filling the buffer.
    return strerror_r(n - kErrnoBase, buf, sizeof buf);
  }
  // Numbers above kErrorRefused that carry no errno are looked up as kErrorRefused.
  if (n > kErrorRefused) n = kErrorRefused;
  for (const MessageRow& row : kMessages)
    if (row.number == n) return row.text;
  return "Undefined error";
}

int ErrorNumberFromErrno(int err, const std::string& path) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      // The two cases can be told apart only when a path is given: for "docs/a.txt" without a
      // directory docs the result is kErrorPathNotFound.
      return (!path.empty() && DirectoryMissing(path)) ? kErrorPathNotFound : kErrorFileNotFound;
    case EMFILE:
    case ENFILE:
      return kErrorTooManyHandles;
    case EACCES:
    case EPERM:
    case EISDIR:  // a directory where a file was wanted, as DOS reports it
      return kErrorAccessDenied;
    case EEXIST:
    case ENOTEMPTY:
      return kErrorFileExists;
    case EBADF:
      return kErrorBadFileNumber;
    case ENOSPC:
    case EDQUOT:
      return kErrorDiskFull;
    case EROFS:
      return kErrorWriteProtected;
    case EIO:
      return kErrorDeviceIo;
    case ENAMETOOLONG:
      return kErrorBadFileName;
    case EXDEV:
      return kErrorRenameAcrossDisks;
    case EWOULDBLOCK:
      return kErrorLockingConflict;
    default:
      // Unlisted values are kept above kErrnoBase so that ErrorMessage can give the system's own
      // text; 0 or a negative value counts as EIO.
      return err > 0 ? kErrnoBase + err : kErrnoBase + EIO;
  }
}

int OpenFile(Files& files, const std::string& path, OpenMode mode) {
  if (Fault(files, FileOp::kOpen, path)) return -1;
  struct stat st {};
  // Tested before opening, so that a directory gets its own number and not the kErrorAccessDenied
  // that EISDIR would become.
  if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    files.errorNumber = kErrorIsDirectory;
    return -1;
  }
  // Non-blocking, so that a FIFO's open returns at once to be refused.
  int fd = open(path.c_str(),
                (mode == OpenMode::kRead ? O_RDONLY : O_RDWR) | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    Fail(files, path);
    return -1;
  }
  // Tests the file that was really opened, since the name may have come to mean another one after
  // the stat above. Pipes and devices are refused here.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    files.errorNumber = S_ISDIR(st.st_mode) ? kErrorIsDirectory : kErrorNotRegularFile;
    close(fd);
    return -1;
  }
  // Non-blocking mode served only the open; the caller gets an ordinary descriptor.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

int CreateFile(Files& files, const std::string& path, unsigned mode) {
  if (Fault(files, FileOp::kCreate, path)) return -1;
  // An existing file is emptied at once and keeps its permissions; mode, less the umask, counts
  // only for a new one.
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) Fail(files, path);
  return fd;
}

void CloseFile(Files& files, int handle) {
  if (Fault(files, FileOp::kClose)) {
    // The descriptor is released even when the hook fails the close, so it does not leak, and the
    // hook's error stays set.
    if (handle >= 0) close(handle);
    return;
  }
  if (close(handle) != 0) Fail(files);
}

void SeekFile(Files& files, int handle, int64_t position) {
  if (Fault(files, FileOp::kSeek)) return;
  // Refused here because the EINVAL from lseek would come out as a number above kErrnoBase.
  if (position < 0) {
    files.errorNumber = kErrorInvalidParameter;
    return;
  }
  if (lseek(handle, static_cast<off_t>(position), SEEK_SET) < 0) Fail(files);
}

// A result of 0 stands for an empty file as well as a failure; FileError tells which.
int64_t FileLength(Files& files, int handle) {
  if (Fault(files, FileOp::kLength)) return 0;
  struct stat st {};
  if (fstat(handle, &st) != 0) {
    Fail(files);
    return 0;
  }
  return st.st_size;
}

void TruncateFile(Files& files, int handle, int64_t length) {
  if (Fault(files, FileOp::kTruncate)) return;
  // A length past the end makes the file longer, filled with zero bytes.
  if (ftruncate(handle, static_cast<off_t>(length)) != 0) Fail(files);
}

void SyncFile(Files& files, int handle) {
  if (Fault(files, FileOp::kSync)) return;
  if (fsync(handle) != 0) Fail(files);
}

namespace {

// One read or write, repeated until done or the end of the file; at the file
// position when position is negative. Fewer bytes than asked sets 62 for a
// read and 61 for a write.
long Transfer(Files& files, int handle, int64_t position, void* buf, long count, bool write) {
  if (Fault(files, write ? FileOp::kWrite : FileOp::kRead)) return 0;
  // A count of 0 succeeds without a system call.
  if (count <= 0) {
    if (count < 0) files.errorNumber = kErrorBufferTooSmall;
    return 0;
  }
  long done = 0;
  auto* p = static_cast<char*>(buf);
  // The system may move fewer bytes than asked: if 600 of 1000 are moved, the next turn asks for
  // 400 at position + 600.
  while (done < count) {
    const auto n = static_cast<size_t>(count - done);
    const auto at = static_cast<off_t>(position + done);
    ssize_t moved = write ? (position < 0 ? ::write(handle, p + done, n) : pwrite(handle, p + done, n, at))
                          : (position < 0 ? read(handle, p + done, n) : pread(handle, p + done, n, at));
    if (moved < 0) {
      // A signal interrupted the call before it moved anything, so it is simply repeated.
      if (errno == EINTR) continue;
      Fail(files);
      // The bytes moved before the failure are still reported, together with the error.
      return done;
    }
    if (moved == 0) break;
    done += moved;
  }
  if (done < count && files.errorNumber == 0) files.errorNumber = write ? kErrorDiskFull : kErrorInputPastEnd;
  return done;
}

}  // namespace

long ReadFile(Files& files, int handle, void* buf, long count) {
  // The -1 selects the file position, which moves on with the read; ReadFileAt leaves it where it
  // was.
  return Transfer(files, handle, -1, buf, count, false);
}

long WriteFile(Files& files, int handle, const void* buf, long count) {
  // The cast only lets reads and writes share Transfer, which does not change the buffer when
  // writing.
  return Transfer(files, handle, -1, const_cast<void*>(buf), count, true);
}

long ReadFileAt(Files& files, int handle, int64_t position, void* buf, long count) {
  // Stopped here because Transfer would take a negative position to mean the current file
  // position.
  if (position < 0) {
    files.errorNumber = kErrorInvalidParameter;
    return 0;
  }
  return Transfer(files, handle, position, buf, count, false);
}

long WriteFileAt(Files& files, int handle, int64_t position, const void* buf, long count) {
  if (position < 0) {
    files.errorNumber = kErrorInvalidParameter;
    return 0;
  }
  return Transfer(files, handle, position, const_cast<void*>(buf), count, true);
}

void LockFile(Files& files, int handle, bool exclusive) {
  if (Fault(files, FileOp::kLock)) return;
  // LOCK_NB makes this return instead of waiting: a lock held elsewhere fails with EWOULDBLOCK and
  // becomes kErrorLockingConflict. The lock is advisory, so it binds only programs that also call
  // flock.
  while (flock(handle, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    Fail(files);
    return;
  }
}

bool IdentifyFile(Files& files, int handle, FileIdentity& identity) {
  if (Fault(files, FileOp::kStat)) return false;
  struct stat st {};
  if (fstat(handle, &st) != 0) {
    Fail(files);
    return false;
  }
  // Device and inode tell which file this is; size and time can show that it has changed. On
  // failure identity is left as it was.
  identity.device = st.st_dev;
  identity.inode = st.st_ino;
  identity.size = st.st_size;
  identity.modifiedSeconds = st.st_mtim.tv_sec;
  identity.modifiedNanoseconds = st.st_mtim.tv_nsec;
  return true;
}

bool DirectoryOfWritable(const std::string& path) {
  size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? std::string(".")
                    : slash == 0              ? std::string("/")
                                              : path.substr(0, slash);
  // Making, renaming or removing an entry takes both write and search permission on the directory,
  // not on the file.
  return access(dir.c_str(), W_OK | X_OK) == 0;
}

std::string StateDirectory(bool make) {
  std::string base;
  // A relative path is passed over, here and for HOME; with neither usable the result is empty.
  if (const char* xdg = getenv("XDG_STATE_HOME"); xdg != nullptr && xdg[0] == '/') {
    base = xdg;
  } else if (const char* home = getenv("HOME"); home != nullptr && home[0] == '/') {
    base = std::string(home) + "/.local/state";
  } else {
    return std::string();
  }
  // Each missing level is made in turn, private to the user.
  std::string dir = base + "/scribox";
  // With base "/s" this makes "/s" and then, when no slash is left, "/s/scribox". Failures of
  // mkdir are ignored, as a level that exists fails too; the stat below decides. Without make the
  // loop does not run.
  for (size_t at = dir.find('/', 1); make; at = dir.find('/', at + 1)) {
    mkdir(dir.substr(0, at).c_str(), 0700);
    if (at == std::string::npos) break;
  }
  struct stat st {};
  if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::string();
  return dir;
}

void DeleteFile(Files& files, const std::string& path) {
  if (Fault(files, FileOp::kDelete, path)) return;
  if (unlink(path.c_str()) != 0) Fail(files, path);
}

void RenameFile(Files& files, const std::string& from, const std::string& to) {
  if (Fault(files, FileOp::kRename, from)) return;
  if (rename(from.c_str(), to.c_str()) != 0) {
    Fail(files, from);
    // rename reports ENOENT for either path, and Fail has looked only at the directory of from, so
    // that of to is checked here.
    if (files.errorNumber == kErrorFileNotFound && DirectoryMissing(to))
      files.errorNumber = kErrorPathNotFound;
  }
}

bool FileExists(Files& files, const std::string& path) {
  return ExistsAs(files, path, S_IFREG, kErrorFileNotFound);
}

namespace {

// Folds A..Z only; bytes of other characters in UTF-8 names are compared as they are.
char FoldCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

// Letters match in either case: a listing of "*.hlp" must show FOO.HLP too.
bool MatchPattern(const std::string& pattern, const std::string& name) {
  // On a mismatch the latest star takes one more character and matching resumes after it. For
  // "*.hlp" and "a.b.hlp" the star first takes "a", fails at "b" against "h", then grows to "a.b"
  // and the rest fits. Going back to the latest star alone is enough.
  size_t p = 0, n = 0, starP = std::string::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() &&
        (pattern[p] == '?' || FoldCase(pattern[p]) == FoldCase(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP != std::string::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // The name is used up, so the pattern matches only if nothing but stars was left.
  return p == pattern.size();
}

std::vector<DirEntry> SearchDirectory(Files& files, const std::string& directory,
                                      const std::string& pattern) {
  std::vector<DirEntry> entries;
  if (Fault(files, FileOp::kSearch, directory)) return entries;
  std::string dir = directory.empty() ? std::string(".") : directory;
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) {
    // The added slash makes DirectoryMissing test the directory itself, so a missing one gives
    // kErrorPathNotFound.
    Fail(files, dir + "/");
    return entries;
  }
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    if (!MatchPattern(pattern, name)) continue;
    std::string full = dir;
    if (full.back() != '/') full += '/';
    full += name;
    struct stat st {};
    // An entry deleted since it was read, or a link to nothing, is left out of the list.
    if (stat(full.c_str(), &st) != 0) continue;
    DirEntry entry;
    entry.name = name;
    entry.isDirectory = S_ISDIR(st.st_mode);
    entry.size = st.st_size;
    entry.modified = st.st_mtime;
    entries.push_back(entry);
  }
  closedir(d);
  // readdir gives no useful order. Names are compared by their bytes, so capitals come before
  // small letters.
  std::sort(entries.begin(), entries.end(),
            [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  // Finding nothing counts as an error, so an empty list comes with an error number set.
  if (entries.empty()) files.errorNumber = kErrorFileNotFound;
  return entries;
}

std::string ProgramPath() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return std::string();
  // readlink adds no terminating zero, so the length must come from n.
  return std::string(buf, static_cast<size_t>(n));
}

bool StatFile(Files& files, const std::string& path, FileStatus& status) {
  if (Fault(files, FileOp::kStat, path)) return false;
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) {
    Fail(files, path);
    return false;
  }
  // Keeps the permission, set-ID and sticky bits and drops the file type.
  status.mode = st.st_mode & 07777;
  status.uid = static_cast<int>(st.st_uid);
  status.gid = static_cast<int>(st.st_gid);
  status.modifiedSeconds = st.st_mtim.tv_sec;
  status.modifiedNanoseconds = st.st_mtim.tv_nsec;
  return true;
}

unsigned NewFileMode(unsigned mode) {
  // umask can only be read by setting it; the editor has one thread.
  mode_t mask = umask(0);
  umask(mask);
  // A mode of 0666 with a umask of 022 gives 0644.
  return mode & ~static_cast<unsigned>(mask);
}

void SetFileAttributes(Files& files, int handle, const FileStatus& status) {
  if (Fault(files, FileOp::kAttributes)) return;
  // Keeping the owner is a courtesy only root or the owner can extend.
  if (status.uid >= 0 && fchown(handle, static_cast<uid_t>(status.uid),
                                static_cast<gid_t>(status.gid)) != 0) {
    (void)!fchown(handle, static_cast<uid_t>(-1), static_cast<gid_t>(status.gid));
  }
  // Done after the change of owner, which can clear the set-ID bits. Only a failure here is
  // reported; a refused change of owner is not.
  if (fchmod(handle, static_cast<mode_t>(status.mode)) != 0) Fail(files);
}

void SetFileTime(Files& files, int handle, const FileStatus& status) {
  if (Fault(files, FileOp::kAttributes)) return;
  struct timespec times[2];
  times[0].tv_sec = 0;
  // Leaves the access time alone; only the modification time is set.
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = static_cast<time_t>(status.modifiedSeconds);
  times[1].tv_nsec = status.modifiedNanoseconds;
  if (futimens(handle, times) != 0) Fail(files);
}

unsigned NewFileMode() {
  mode_t mask = umask(022);
  umask(mask);
  return 0666 & ~static_cast<unsigned>(mask);
}

int CreateTempFile(Files& files, const std::string& nearPath, std::string& tempPath) {
  size_t slash = nearPath.rfind('/');
  std::string dir = slash == std::string::npos ? std::string() : nearPath.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? nearPath : nearPath.substr(slash + 1);
  // "docs/a.txt" gives "docs/.a.txt.XXXXXX". Staying in the same directory keeps the later rename
  // within one file system, where it can replace the file in one step.
  tempPath = dir + "." + base + ".XXXXXX";
  if (Fault(files, FileOp::kCreate, tempPath)) return -1;
  // mkostemp writes the chosen name over the six X's, so it needs a buffer of its own, ended by a
  // zero.
  std::vector<char> buf(tempPath.begin(), tempPath.end());
  buf.push_back('\0');
  int fd = mkostemp(buf.data(), O_CLOEXEC);
  if (fd < 0) {
    Fail(files, tempPath);
    return -1;
  }
  tempPath.assign(buf.data());
  return fd;
}

void SyncDirectoryOf(Files& files, const std::string& path) {
  if (Fault(files, FileOp::kSync)) return;
  size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? std::string(".")
                    : slash == 0              ? std::string("/")
                                              : path.substr(0, slash);
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    Fail(files, path);
    return;
  }
  // A rename is recorded in the directory, so this is what makes it last through a crash. EINVAL
  // means the file system cannot sync a directory, and is not counted as a failure.
  if (fsync(fd) != 0 && errno != EINVAL) Fail(files);
  close(fd);
}

// The contents are synced before the rename, so that the name does not come to stand for data
// still unwritten. The handle is closed whatever the result; after a failure the copy may remain,
// and DropCopy then needs a negative handle.
bool CommitCopy(Files& files, int handle, const std::string& temp, const std::string& name,
                const FileStatus& status) {
  SetFileAttributes(files, handle, status);
  if (!FileError(files)) SyncFile(files, handle);
  // Kept aside because CloseFile clears the number, which would hide why the copy failed.
  int error = FileErrorNumber(files);
  CloseFile(files, handle);
  if (error != 0) {
    SetFileErrorNumber(files, error);
    return false;
  }
  if (FileError(files)) return false;
  RenameFile(files, temp, name);
  if (FileError(files)) return false;
  // The file has been replaced; making the rename durable is a best effort.
  SyncDirectoryOf(files, name);
  SetFileErrorNumber(files, 0);
  return true;
}

void DropCopy(Files& files, int handle, const std::string& temp) {
  // The clean-up below sets the number anew, so the error that led here is saved and put back.
  int error = FileErrorNumber(files);
  if (handle >= 0) CloseFile(files, handle);
  DeleteFile(files, temp);
  SetFileErrorNumber(files, error);
}

// Renaming a copy onto a link would replace the link itself; with the resolved path the link
// survives. A link that cannot be resolved gives back the path as it came.
std::string LinkTarget(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char* resolved = realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return path;
  std::string out = resolved;
  // realpath allocated this because it was given no buffer.
  free(resolved);
  return out;
}

bool SameFile(Files& files, const std::string& a, const std::string& b) {
  if (Fault(files, FileOp::kStat, a)) return false;
  struct stat sa {}, sb {};
  if (stat(a.c_str(), &sa) != 0 || stat(b.c_str(), &sb) != 0) return false;
  // An inode number is unique only within its device, so both must agree. Links to one file count
  // as the same; a path that cannot be examined gives false with no error set.
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

std::string CurrentDirectory(Files& files) {
  if (Fault(files, FileOp::kSearch)) return std::string();
  std::vector<char> buf(4096);
  while (getcwd(buf.data(), buf.size()) == nullptr) {
    // ERANGE means the buffer is too short, so it is doubled, 4096 to 8192 and so on, until the
    // path fits.
    if (errno != ERANGE) {
      Fail(files);
      return std::string();
    }
    buf.resize(buf.size() * 2);
  }
  std::string dir = buf.data();
  // The result ends in a slash so that a name can be added directly; the root already has its own.
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

bool DirectoryExists(Files& files, const std::string& path) {
  return ExistsAs(files, path, S_IFDIR, kErrorPathNotFound);
}
