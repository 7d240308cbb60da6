// The accept loop when file descriptors run out (a program of its own: it
// lowers the open-file limit of the process). The flooding connections come
// from a child process, as they would from another program, so only the
// bridge's own descriptors count against the limit.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>


#include "bridge_harness.h"

namespace vk::test {
namespace {

// The open-file limit that leaves exactly `free` descriptors to open.
rlim_t limit_leaving(int free) {
  int fd = 0;
  for (; free > 0; ++fd) {
    if (::fcntl(fd, F_GETFD) < 0 && errno == EBADF) --free;
  }
  return static_cast<rlim_t>(fd);
}

// Lowers the soft open-file limit for the life of the object.
class FdLimit {
 public:
  explicit FdLimit(rlim_t soft) {
    ::getrlimit(RLIMIT_NOFILE, &old_);
    rlimit now = old_;
    now.rlim_cur = soft;
    ok_ = ::setrlimit(RLIMIT_NOFILE, &now) == 0;
  }
  ~FdLimit() { ::setrlimit(RLIMIT_NOFILE, &old_); }
  bool ok() const { return ok_; }

 private:
  rlimit old_{};
  bool ok_ = false;
};

std::string page_get(BridgeHarness& h) {
  return "GET /index.html?token=" + h.token() + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(h.port()) +
         "\r\n\r\n";
}

bool answered(const std::string& s) { return s.starts_with("HTTP/1.1 ") && s.find("\r\n\r\n") != std::string::npos; }

TEST(BridgeAccept, WaitsWhileNoDescriptorIsLeftAndAcceptsOnceOneIs) {
  shell::BridgeLimits limits;
  limits.accept_backoff_min = 10ms;
  limits.accept_backoff_max = 100ms;
  BridgeHarness h(limits);
  Conn page(h, /*connect_now=*/false);  // its socket is taken before the table fills
  ASSERT_TRUE(page.valid());

  std::vector<int> held;
  {
    FdLimit limit(256);
    ASSERT_TRUE(limit.ok());
    // Other files take every descriptor that is left.
    int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(null, 0);
    held.push_back(null);
    for (int fd; (fd = ::dup(null)) >= 0;) held.push_back(fd);
    ASSERT_EQ(errno, EMFILE);
    ASSERT_TRUE(page.connect());
    ASSERT_TRUE(page.send(page_get(h)));
    ASSERT_TRUE(h.pump_until([&] { return h.stats().accept_backoffs >= 3; }));
    auto s = h.stats();
    // Every failed accept waited before the next; nothing was there to close.
    EXPECT_EQ(s.accept_errors, s.accept_backoffs);
    EXPECT_EQ(s.evicted_connections, 0u);
    EXPECT_FALSE(answered(page.received()));

    for (int fd : held) ::close(fd);
    held.clear();
    EXPECT_TRUE(page.read_until(answered)) << page.received();
  }
}

// Opens `count` connections to `port` in a child process and holds them
// until told to end.
class Flooder {
 public:
  Flooder(unsigned short port, int count) {
    int ready[2], end[2];
    if (::pipe(ready) != 0 || ::pipe(end) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      ::close(end[1]);
      rlimit lim{};
      ::getrlimit(RLIMIT_NOFILE, &lim);
      lim.rlim_cur = lim.rlim_max;
      ::setrlimit(RLIMIT_NOFILE, &lim);
      sockaddr_in addr{};
      addr.sin_family = AF_INET;
      addr.sin_port = htons(port);
      addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      char opened = 0;
      for (int i = 0; i < count; ++i) {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) _exit(2);
      }
      opened = 1;
      if (::write(ready[1], &opened, 1) != 1) _exit(3);
      char c;
      (void)!::read(end[0], &c, 1);
      _exit(0);
    }
    ::close(ready[1]);
    ::close(end[0]);
    ready_ = ready[0];
    end_ = end[1];
  }
  ~Flooder() { stop(); }

  bool started() const { return pid_ > 0; }
  // Whether every connection is open (without waiting).
  bool ready() {
    pollfd p{ready_, POLLIN, 0};
    return ::poll(&p, 1, 0) == 1;
  }
  // Ends the child, which closes its connections; answers its exit status.
  int stop() {
    if (pid_ <= 0) return -1;
    ::close(end_);
    ::close(ready_);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  int ready_ = -1;
  int end_ = -1;
};

TEST(BridgeAccept, PagesConnectThroughAFloodOfHalfOpenConnections) {
  struct Case {
    std::string name;
    bool tight;  // a limit below the cap: accepts run out of descriptors
  };
  for (const Case& c : {Case{"the default limit of macOS", false}, Case{"a limit below the cap", true}}) {
    SCOPED_TRACE(c.name);
    shell::BridgeLimits limits;
    limits.request_timeout = 120s;  // only the cap makes room here
    limits.max_unauthenticated = 64;
    limits.accept_backoff_min = 10ms;
    limits.accept_backoff_max = 100ms;
    BridgeHarness h(limits);
    Conn page(h, /*connect_now=*/false);
    ASSERT_TRUE(page.valid());
    FdLimit limit(c.tight ? limit_leaving(24) : 256);
    ASSERT_TRUE(limit.ok());

    constexpr int kFlood = 400;
    Flooder flood(h.port(), kFlood);
    ASSERT_TRUE(flood.started());
    ASSERT_TRUE(h.pump_until([&] { return flood.ready(); })) << "the flood could not connect";
    ASSERT_TRUE(h.pump_until([&] {
      auto s = h.stats();
      return s.evicted_connections + s.unauthenticated_connections == kFlood;
    }));
    auto s = h.stats();
    EXPECT_LE(s.unauthenticated_connections, 64u);
    if (c.tight) {
      EXPECT_GT(s.accept_errors, 0u);
    }

    // A page gets in while the flood holds its connections.
    ASSERT_TRUE(page.connect());
    ASSERT_TRUE(page.send(page_get(h)));
    EXPECT_TRUE(page.read_until(answered)) << page.received();
    page.close();

    // And after it.
    EXPECT_EQ(flood.stop(), 0);
    ASSERT_TRUE(h.pump_until([&] { return h.stats().unauthenticated_connections == 0; }));
    EXPECT_NE(http_status(http_get(h, "/index.html?token=" + h.token())), 0);
  }
}

}  // namespace
}  // namespace vk::test
