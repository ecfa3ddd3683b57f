/*
 * Opens Unix stream sockets by path and moves exact byte counts over them without blocking past a
 * deadline. ListenAt and ConnectTo both turn the path into a SocketAddress first. Every socket is
 * non-blocking, so SendAll and ReceiveAll try the call at once and sleep in WaitFor only when the
 * kernel says it would block.
 */
#include "socket_io.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace win32::ipc {
namespace {

// A socket address for `path`. A path too long for sockaddr_un is reached
// through /proc/self/fd and an open descriptor of its folder.
class SocketAddress {
 public:
  explicit SocketAddress(const std::string& path) {
    std::string usable = path;
    if (usable.size() >= sizeof address_.sun_path) {
      const std::size_t slash = path.rfind('/');
      folder_ = UniqueFd(open(path.substr(0, slash).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
      // With folder descriptor 7, a long path ending in "/12-1.sock" becomes
      // "/proc/self/fd/7/12-1.sock".
      usable = "/proc/self/fd/" + std::to_string(folder_.get()) + path.substr(slash);
    }
    valid_ = usable.size() < sizeof address_.sun_path && (folder_ || usable == path);
    address_.sun_family = AF_UNIX;
    if (valid_) std::memcpy(address_.sun_path, usable.c_str(), usable.size() + 1);
  }

  bool valid() const { return valid_; }
  const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&address_); }
  socklen_t size() const { return sizeof address_; }

 private:
  sockaddr_un address_{};
  // Must stay open until bind or connect has used the address, since the /proc path resolves
  // through it.
  UniqueFd folder_;
  bool valid_ = false;
};

int MillisecondsUntil(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  // Never negative, because poll would take that as waiting without limit; the cap keeps the cast
  // within int.
  return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, 60'000));
}

bool WaitFor(int fd, short events, Clock::time_point deadline) {
  while (true) {
    pollfd entry{fd, events, 0};
    const int ready = poll(&entry, 1, MillisecondsUntil(deadline));
    // Also true for a hang-up or socket error; the caller's next send or recv then reports it.
    if (ready > 0) return true;
    if (ready == 0) return false;
    if (errno != EINTR) return false;
  }
}

}  // namespace

UniqueFd ListenAt(const std::string& path) {
  SocketAddress address(path);
  if (!address.valid()) {
    errno = ENAMETOOLONG;
    return {};
  }
  UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!socket) return {};
  // bind creates the socket file and fails if the path already exists, so a leftover must be gone
  // beforehand.
  if (bind(socket.get(), address.get(), address.size()) != 0) return {};
  if (listen(socket.get(), 16) != 0) {
    // unlink may overwrite errno, and the caller needs the reason listen failed.
    const int error = errno;
    unlink(path.c_str());
    errno = error;
    return {};
  }
  return socket;
}

UniqueFd ConnectTo(const std::string& path, Clock::time_point deadline) {
  SocketAddress address(path);
  if (!address.valid()) return {};
  UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!socket) return {};
  // A non-blocking connect answers EAGAIN while the listener's backlog is
  // full; the listener may just be busy, so try again until the deadline.
  while (connect(socket.get(), address.get(), address.size()) != 0) {
    if (errno == EINTR) continue;
    if (errno != EAGAIN || Clock::now() >= deadline) return {};
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (!PeerIsOurUser(socket.get())) {
    // Differs from the codes Transact reads as stale, so a socket held by another user is not
    // taken for an abandoned one.
    errno = EACCES;
    return {};
  }
  return socket;
}

bool PeerIsOurUser(int fd) {
  ucred peer{};
  socklen_t size = sizeof peer;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof peer &&
         peer.uid == geteuid();
}

bool SendAll(int fd, const void* data, std::size_t size, Clock::time_point deadline) {
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    // MSG_NOSIGNAL turns a write to a closed peer into an EPIPE error instead of a SIGPIPE that
    // could end the process. After a failure part of the data may already have gone out.
    const ssize_t sent = send(fd, bytes, size, MSG_NOSIGNAL);
    if (sent > 0) {
      bytes += sent;
      size -= static_cast<std::size_t>(sent);
    } else if (sent < 0 && errno == EINTR) {
      continue;
    } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!WaitFor(fd, POLLOUT, deadline)) return false;
    } else {
      return false;
    }
  }
  return true;
}

bool ReceiveAll(int fd, void* data, std::size_t size, Clock::time_point deadline) {
  auto* bytes = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t got = recv(fd, bytes, size, 0);
    if (got > 0) {
      bytes += got;
      size -= static_cast<std::size_t>(got);
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!WaitFor(fd, POLLIN, deadline)) return false;
    } else {
      return false;  // an error, or the peer closed the connection
    }
  }
  return true;
}

}  // namespace win32::ipc
