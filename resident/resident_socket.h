// Finding the resident copy: a private Unix socket per pseudo-terminal, in a
// directory only its user can enter. Both ends check the other's user id and
// the identification text.
#pragma once

#include <string>
#include <sys/types.h>

// The variable of the shell's environment that names its resident copy's
// socket, as found first by a later copy.
constexpr const char* kSocketVariable = "POPVIEW_SOCKET";

// The per-user directory: XDG_RUNTIME_DIR's, else one in the home
// directory; with create, made when missing, and failing those a fresh
// private one. "" when there is none that is safe (not a directory, another
// owner, open to others).
std::string SocketDirectory(bool create);
// Where the resident copy of the terminal named would listen: the socket the
// environment names when it is that terminal's, else the one in the per-user
// directory. "" when there is none.
std::string ResidentSocketPath(const std::string& ttyName);
// True when the directory is ours alone: a real directory, owned by uid,
// with no permission for group or others.
bool DirectoryIsPrivate(const std::string& dir, uid_t uid);
// The socket of the terminal named (e.g. /dev/pts/3) inside dir.
std::string SocketPath(const std::string& dir, const std::string& ttyName);
// The name of this process's controlling terminal, or "".
std::string ControllingTerminal();

// The resident copy's listening socket; -1 on failure. A socket left behind
// by a copy that has gone is replaced.
int ListenResident(const std::string& path);

enum class Request { kFind, kRemove };
enum class Answer {
  kNone,     // no resident copy
  kFound,    // the copy answered (for kRemove: and removed itself)
  kRefused,  // the copy is there but did not remove itself
};
// Asks the copy behind path; waits at most timeoutMs for the answer.
Answer AskResident(const std::string& path, Request request, int timeoutMs);

// One connection the resident copy is reading a request from.
struct ResidentClient {
  int fd = -1;
  std::string received;
};
// Accepts a connection; fd -1 when it was refused (another user).
ResidentClient AcceptClient(int listenFd);
// Reads what has arrived; returns true when the request is complete (or the
// connection failed: fd is then -1), with request set when it was well formed.
bool ReadRequest(ResidentClient& client, bool& valid, Request& request);
// Answers a complete request and closes the connection; removed says whether
// a removal was done. False when the asker was gone.
bool Reply(ResidentClient& client, Request request, bool removed);
