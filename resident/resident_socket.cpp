/*
 * Lets one process find, query or remove another that stays behind on the same terminal, through a
 * two-line text exchange over a Unix socket. The asking side goes from ControllingTerminal to
 * ResidentSocketPath to AskResident. The answering side takes its socket from ListenResident, then
 * passes each connection through AcceptClient, ReadRequest until it returns true, and Reply if the
 * request was valid. No state is kept here between calls: a half-read request lives in the
 * caller's ResidentClient.
 */
#include "resident/resident_socket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "resident/command_line.h"

namespace {

// The lines exchanged: the identification text, then the request or answer.
constexpr const char* kFindLine = "FIND";
constexpr const char* kRemoveLine = "REMOVE";
constexpr const char* kFoundLine = "FOUND";
constexpr const char* kRemovedLine = "REMOVED";
constexpr const char* kRefusedLine = "REFUSED";

// The kernel supplies these credentials, so the peer cannot choose them; a failed lookup counts as
// a stranger.
bool PeerIsUs(int fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
  return cred.uid == getuid();
}

// The path must fit with its closing NUL. A longer one is refused, since a truncated path would
// name another socket.
bool FillAddress(const std::string& path, sockaddr_un& addr) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return true;
}

// send may take only part of the text, hence the loop. MSG_NOSIGNAL turns a vanished peer into a
// false return instead of a SIGPIPE that could end the process.
bool SendAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

std::string Message(const char* line) { return std::string(kIdentification) + "\n" + line + "\n"; }

}  // namespace

bool DirectoryIsPrivate(const std::string& dir, uid_t uid) {
  struct stat st{};
  // lstat does not follow a symbolic link, so a link fails the S_ISDIR test even when it points to
  // a private directory.
  if (lstat(dir.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == uid && (st.st_mode & 077) == 0;
}

std::string SocketDirectory(bool create) {
  uid_t uid = getuid();
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::string dir;
  if (runtime && runtime[0] == '/' && DirectoryIsPrivate(runtime, uid)) {
    dir = std::string(runtime) + "/popview";
  } else {
    // Not a fixed name in a shared directory: another user could make it
    // first.
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') dir = std::string(home) + "/.popview";
  }
  if (!dir.empty()) {
    // The result is ignored because the directory may exist already; the check that follows
    // decides either way.
    if (create) mkdir(dir.c_str(), 0700);
    if (DirectoryIsPrivate(dir, uid)) return dir;
  }
  if (!create) return "";
  // mkdtemp picks a new name each time, so a later search cannot work this directory out:
  // ResidentSocketPath reaches it only through the environment variable.
  std::string fresh = "/tmp/popview-XXXXXX";
  if (!mkdtemp(fresh.data())) return "";
  return DirectoryIsPrivate(fresh, uid) ? fresh : "";
}

std::string ResidentSocketPath(const std::string& ttyName) {
  if (ttyName.empty()) return "";
  const char* named = std::getenv(kSocketVariable);
  // Only this terminal's copy counts: a variable carried into another
  // terminal names a copy that is not its host.
  if (named && named[0] == '/') {
    std::string path = named;
    // With an empty directory this gives "/pts-3" for /dev/pts/3. The leading slash makes the
    // whole file name match, so a socket called "xpts-3" is not taken for it.
    std::string file = SocketPath("", ttyName);
    if (path.size() > file.size() && path.compare(path.size() - file.size(), file.size(), file) == 0) return path;
  }
  std::string dir = SocketDirectory(false);
  return dir.empty() ? "" : SocketPath(dir, ttyName);
}

std::string SocketPath(const std::string& dir, const std::string& ttyName) {
  std::string key = ttyName.rfind("/dev/", 0) == 0 ? ttyName.substr(5) : ttyName;
  for (char& c : key)
    if (c == '/') c = '-';
  return dir + "/" + key;
}

std::string ControllingTerminal() {
  // /dev/tty names itself; the device number in /proc tells which it is.
  std::ifstream in("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The command name stands in parentheses and may itself hold spaces or ")", so fields are
  // counted from the last one.
  size_t close = text.rfind(')');
  if (close == std::string::npos) return "";
  std::istringstream fields(text.substr(close + 2));
  std::string state;
  long ppid = 0, pgrp = 0, session = 0, ttyNr = 0;
  fields >> state >> ppid >> pgrp >> session >> ttyNr;
  if (ttyNr == 0) return "";
  for (int fd = 0; fd <= 2; ++fd) {
    const char* name = ttyname(fd);
    struct stat st{};
    if (name && stat(name, &st) == 0 && st.st_rdev == static_cast<dev_t>(ttyNr)) return name;
  }
  // The minor number is split around the major: 34819 is 0x8803, giving major 136 and minor 3,
  // hence /dev/pts/3. Each further major adds 256, so major 137 with minor 4 is /dev/pts/260.
  unsigned major = static_cast<unsigned>((ttyNr >> 8) & 0xFFF);
  unsigned minor = static_cast<unsigned>((ttyNr & 0xFF) | ((ttyNr >> 12) & 0xFFF00));
  if (major >= 136 && major <= 143) return "/dev/pts/" + std::to_string((major - 136) * 256 + minor);
  return "";
}

int ListenResident(const std::string& path) {
  sockaddr_un addr;
  if (!FillAddress(path, addr)) return -1;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  // Any other bind error falls through to listen, which fails on an unbound socket and so ends in
  // -1 too.
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 && errno == EADDRINUSE) {
    // Only a socket nobody answers any more may be replaced.
    if (AskResident(path, Request::kFind, 1000) == Answer::kNone) {
      unlink(path.c_str());
      if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && listen(fd, 4) == 0)
        return fd;
    }
    close(fd);
    return -1;
  }
  if (listen(fd, 4) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

Answer AskResident(const std::string& path, Request request, int timeoutMs) {
  sockaddr_un addr;
  if (!FillAddress(path, addr)) return Answer::kNone;
  struct stat st{};
  if (lstat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_uid != getuid())
    return Answer::kNone;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return Answer::kNone;
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || !PeerIsUs(fd)) {
    close(fd);
    return Answer::kNone;
  }
  std::string reply;
  bool sent = SendAll(fd, Message(request == Request::kFind ? kFindLine : kRemoveLine));
  uint64_t waited = 0;
  while (sent && reply.size() < 256 && std::count(reply.begin(), reply.end(), '\n') < 2) {
    pollfd p{fd, POLLIN, 0};
    int slice = 100;
    // Only slices in which nothing arrives are counted: ten of them use up a timeout of 1000.
    if (poll(&p, 1, slice) == 0) {
      waited += static_cast<uint64_t>(slice);
      if (waited >= static_cast<uint64_t>(timeoutMs)) break;
      continue;
    }
    char buf[256];
    ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    reply.append(buf, static_cast<size_t>(n));
  }
  close(fd);
  // A copy that is there but does not answer in time (busy, stopped) still
  // counts as resident: it is not ours to replace.
  if (reply.empty()) return Answer::kRefused;
  // Whatever answers without the identification is no resident copy, and kNone lets ListenResident
  // replace its socket.
  if (reply.rfind(std::string(kIdentification) + "\n", 0) != 0) return Answer::kNone;
  std::string line = reply.substr(std::strlen(kIdentification) + 1);
  // For a find the identification is enough; a removal needs the exact confirming line.
  if (request == Request::kFind) return Answer::kFound;
  return line == std::string(kRemovedLine) + "\n" ? Answer::kFound : Answer::kRefused;
}

ResidentClient AcceptClient(int listenFd) {
  ResidentClient client;
  int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
  if (fd < 0) return client;
  if (!PeerIsUs(fd)) {
    close(fd);
    return client;
  }
  client.fd = fd;
  return client;
}

// Makes one recv per call and adds to client.received, so a request may arrive in pieces. False
// means call again later; true with valid false means the connection is already closed and must
// not go to Reply.
bool ReadRequest(ResidentClient& client, bool& valid, Request& request) {
  valid = false;
  char buf[256];
  ssize_t n = recv(client.fd, buf, sizeof buf, 0);
  if (n > 0) client.received.append(buf, static_cast<size_t>(n));
  bool failed = n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR);
  bool complete = std::count(client.received.begin(), client.received.end(), '\n') >= 2;
  // The 256-byte limit stops a peer that sends no second newline from growing the buffer without
  // end.
  if (!complete && !failed && client.received.size() < 256) return false;
  if (complete) {
    std::string ident = std::string(kIdentification) + "\n";
    // The whole text is compared, so extra bytes after the second newline make the request
    // invalid.
    if (client.received == ident + kFindLine + "\n") {
      valid = true;
      request = Request::kFind;
    } else if (client.received == ident + kRemoveLine + "\n") {
      valid = true;
      request = Request::kRemove;
    }
  }
  if (!valid) {
    close(client.fd);
    client.fd = -1;
  }
  return true;
}

bool Reply(ResidentClient& client, Request request, bool removed) {
  // A find is answered FOUND whatever removed says.
  const char* line = request == Request::kFind ? kFoundLine : removed ? kRemovedLine : kRefusedLine;
  bool sent = SendAll(client.fd, Message(line));
  close(client.fd);
  client.fd = -1;
  return sent;
}
