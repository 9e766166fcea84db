/*
 * Exercises the request protocol between a resident copy and a later call over real Unix sockets
 * in a temporary directory. One thread plays the resident side with AcceptClient, ReadRequest and
 * Reply, while the test asks through AskResident or a raw socket. The thread's results come back
 * through pointers, so they are read after the join. Other tests cover how the socket's path and
 * directory are chosen and when a socket file may be taken over.
 */
#include "resident/resident_socket.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "resident/command_line.h"
#include "tests/as_user.h"

namespace {

class ResidentSocket : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/popview-sock-XXXXXX";
    dir = mkdtemp(pattern);
    chmod(dir.c_str(), 0700);
    path = SocketPath(dir, "/dev/pts/7");
  }
  void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }

  // The resident side for one connection: waits for it, reads the request,
  // answers it. Returns whether the request was well formed.
  static void Serve(int listenFd, bool allowRemove, bool* valid, Request* request, bool* sent) {
    pollfd p{listenFd, POLLIN, 0};
    poll(&p, 1, 5000);
    ResidentClient c = AcceptClient(listenFd);
    // ASSERT_GE leaves the function with a plain return, which is why Serve is void and hands its
    // results out through pointers.
    ASSERT_GE(c.fd, 0);
    while (true) {
      pollfd q{c.fd, POLLIN, 0};
      poll(&q, 1, 5000);
      // A stream may deliver the request in pieces. True means that reading is over, for a bad
      // request as well; valid tells the two apart.
      if (ReadRequest(c, *valid, *request)) break;
    }
    if (*valid) *sent = Reply(c, *request, allowRemove);
  }

  std::string dir, path;
};

TEST_F(ResidentSocket, PathIsKeyedToTheTerminal) {
  EXPECT_EQ(SocketPath("/run/x", "/dev/pts/12"), "/run/x/pts-12");
  EXPECT_NE(SocketPath("/run/x", "/dev/pts/1"), SocketPath("/run/x", "/dev/pts/12"));
}

TEST_F(ResidentSocket, DirectoryMustBeOursAlone) {
  EXPECT_TRUE(DirectoryIsPrivate(dir, getuid()));
  // Another uid in the argument stands for a foreign owner, so the test needs no second account.
  EXPECT_FALSE(DirectoryIsPrivate(dir, getuid() + 1));
  chmod(dir.c_str(), 0750);
  EXPECT_FALSE(DirectoryIsPrivate(dir, getuid()));
  chmod(dir.c_str(), 0700);
  std::string link = dir + "/link";
  std::string inner = dir + "/inner";
  mkdir(inner.c_str(), 0700);
  ASSERT_EQ(symlink(inner.c_str(), link.c_str()), 0);
  EXPECT_TRUE(DirectoryIsPrivate(inner, getuid()));
  // The link's target has just passed, so the refusal is due to the link alone.
  EXPECT_FALSE(DirectoryIsPrivate(link, getuid()));  // a link could be swapped
  EXPECT_FALSE(DirectoryIsPrivate(dir + "/missing", getuid()));
}

// A directory someone else made first under the expected name is not used:
// the socket goes into a fresh private one instead.
TEST_F(ResidentSocket, DirectoryMadeFirstByAnotherIsPassedOver) {
  std::string home = dir + "/home";
  mkdir(home.c_str(), 0755);
  // Made by root, or (outside root) left open to others.
  mkdir((home + "/.popview").c_str(), geteuid() == 0 ? 0700 : 0755);
  // With mode 0700 here, another user could not get through to home, and the lookup would not
  // reach the .popview made above.
  chmod(dir.c_str(), 0755);
  EXPECT_TRUE(AsTestUser([&] {
    unsetenv("XDG_RUNTIME_DIR");
    setenv("HOME", home.c_str(), 1);
    std::string made = SocketDirectory(true);
    bool fresh = made.rfind("/tmp/popview-", 0) == 0 && DirectoryIsPrivate(made, getuid());
    bool found = SocketDirectory(false).empty();  // and a lookup does not make one
    // The fresh directory lies outside dir, so TearDown would not remove it.
    if (!made.empty()) rmdir(made.c_str());
    return fresh && found;
  }));
}

TEST_F(ResidentSocket, FindAndRemove) {
  EXPECT_EQ(AskResident(path, Request::kFind, 500), Answer::kNone);
  int fd = ListenResident(path);
  ASSERT_GE(fd, 0);
  for (Request asked : {Request::kFind, Request::kRemove}) {
    bool valid = false, sent = false;
    Request got = Request::kFind;
    // The socket is already listening, so the kernel queues the connection even if AskResident
    // runs before the thread reaches accept.
    std::thread server(Serve, fd, true, &valid, &got, &sent);
    EXPECT_EQ(AskResident(path, asked, 5000), Answer::kFound);
    server.join();
    EXPECT_TRUE(valid);
    EXPECT_TRUE(sent);
    EXPECT_EQ(got, asked);
  }
  close(fd);
}

TEST_F(ResidentSocket, ARefusedRemovalIsReported) {
  int fd = ListenResident(path);
  ASSERT_GE(fd, 0);
  bool valid = false, sent = false;
  Request got = Request::kFind;
  std::thread server(Serve, fd, false, &valid, &got, &sent);
  EXPECT_EQ(AskResident(path, Request::kRemove, 5000), Answer::kRefused);
  server.join();
  close(fd);
}

TEST_F(ResidentSocket, ACopyThatDoesNotAnswerIsStillThere) {
  int fd = ListenResident(path);  // listening, never accepting
  ASSERT_GE(fd, 0);
  // The connection succeeds through the listen queue, but no answer comes within 200 ms. That
  // gives kRefused and not kNone, since something still holds the socket.
  EXPECT_EQ(AskResident(path, Request::kFind, 200), Answer::kRefused);
  EXPECT_EQ(AskResident(path, Request::kRemove, 200), Answer::kRefused);
  // Nor may a second copy take its place.
  EXPECT_LT(ListenResident(path), 0);
  close(fd);
}

TEST_F(ResidentSocket, ALeftOverSocketIsReplaced) {
  int fd = ListenResident(path);
  ASSERT_GE(fd, 0);
  // Closing a Unix socket does not delete its file. A connection to it is then refused, and a new
  // bind to the path would fail while the file remains, so ListenResident has to clear it first.
  close(fd);  // the copy has gone, its socket file stays
  EXPECT_EQ(AskResident(path, Request::kFind, 500), Answer::kNone);
  int again = ListenResident(path);
  EXPECT_GE(again, 0);
  close(again);
}

TEST_F(ResidentSocket, WrongIdentificationIsRefused) {
  int fd = ListenResident(path);
  ASSERT_GE(fd, 0);
  // valid starts as true so that the false expected below must come from ReadRequest.
  bool valid = true, sent = false;
  Request got = Request::kFind;
  std::thread server(Serve, fd, true, &valid, &got, &sent);
  int c = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strcpy(addr.sun_path, path.c_str());
  ASSERT_EQ(connect(c, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  // The second line is a proper request; the identification before it is what makes the whole
  // invalid. A raw socket is used because AskResident sends its own identification.
  std::string bad = " OTHER.EXE Version 9\nREMOVE\n";
  ASSERT_EQ(send(c, bad.data(), bad.size(), 0), static_cast<ssize_t>(bad.size()));
  server.join();
  EXPECT_FALSE(valid);
  char buf[64];
  EXPECT_EQ(recv(c, buf, sizeof buf, 0), 0);  // closed without an answer
  close(c);
  close(fd);
}

TEST_F(ResidentSocket, AnAnswerWithoutTheIdentificationIsNoCopy) {
  // A fake peer on the socket path that answers something else.
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strcpy(addr.sun_path, path.c_str());
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  // Listening starts before the thread does, so AskResident cannot arrive too early and find
  // nobody there.
  listen(fd, 1);
  std::thread fake([fd] {
    int c = accept(fd, nullptr, nullptr);
    char buf[256];
    recv(c, buf, sizeof buf, 0);
    std::string answer = "HELLO\nREMOVED\n";
    // If the asker has already hung up, a plain send would raise SIGPIPE and end the whole test
    // program.
    send(c, answer.data(), answer.size(), MSG_NOSIGNAL);
    close(c);
  });
  // REMOVED alone does not count: the first line is not the identification, so the answer is kNone
  // although a peer replied.
  EXPECT_EQ(AskResident(path, Request::kRemove, 5000), Answer::kNone);
  fake.join();
  close(fd);
}

}  // namespace
