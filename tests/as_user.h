// Runs a piece of a test as an unprivileged user, the way setpriv --reuid
// --regid --groups runs a command: the tests run as root, and root passes
// every permission check the code under test must respect.
#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <vector>

// A user and a group no file of the system belongs to.
constexpr uid_t kTestUser = 65534;
constexpr gid_t kTestGroup = 65534;
constexpr uid_t kOtherUser = 54321;
constexpr gid_t kSharedGroup = 54320;

// Runs fn in a child process with the given identity; true when fn returned
// true there. The child shares nothing with the test but the files.
inline bool AsUser(uid_t uid, gid_t gid, const std::vector<gid_t>& groups,
                   const std::function<bool()>& fn) {
  pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    // Root takes on the identity; any other user can only already be it.
    const bool as = geteuid() == 0 ? setgroups(groups.size(), groups.data()) == 0 &&
                                         setresgid(gid, gid, gid) == 0 &&
                                         setresuid(uid, uid, uid) == 0
                                   : geteuid() == uid;
    if (!as) _exit(2);
    _exit(fn() ? 0 : 1);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Outside root (a developer's own run) the test's user is unprivileged
// already and stays itself.
inline bool AsTestUser(const std::function<bool()>& fn) {
  if (geteuid() != 0) return AsUser(geteuid(), getegid(), {}, fn);
  return AsUser(kTestUser, kTestGroup, {}, fn);
}
