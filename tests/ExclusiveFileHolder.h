// ExclusiveFileHolder: another program's exclusive transaction on the
// embedded engine's files, for tests of a wait the user cancels. A child
// process holds the byte range every reader and writer of a file locks, on
// each file of a folder, until the holder goes.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

// Held() is false when a lock could not be had (a connection of this
// process holds the file).
class ExclusiveFileHolder {
public:
  // A folder's files, or the one file named.
  explicit ExclusiveFileHolder(const std::string& path) {
    std::vector<std::string> files;
    if (std::filesystem::is_regular_file(path)) files.push_back(path);
    else
      for (const auto& entry : std::filesystem::directory_iterator(path))
        if (entry.is_regular_file() && entry.path().string().find("-journal") == std::string::npos)
          files.push_back(entry.path().string());
    int fds[2];
    if (pipe(fds) != 0) return;
    m_pid = fork();
    if (m_pid == 0) {
      close(fds[0]);
      char ok = 1;
      for (const std::string& file : files) {
        const int fd = open(file.c_str(), O_RDWR);
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = 0x40000000;  // the pending byte, the reserved byte and the shared range
        lock.l_len = 512;
        if (fd < 0 || fcntl(fd, F_SETLK, &lock) != 0) ok = 0;
      }
      if (write(fds[1], &ok, 1) != 1) _exit(1);
      for (;;) pause();
    }
    close(fds[1]);
    char ok = 0;
    m_bHeld = m_pid > 0 && read(fds[0], &ok, 1) == 1 && ok == 1;
    close(fds[0]);
  }
  ~ExclusiveFileHolder() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
  }
  bool Held() const { return m_bHeld; }

private:
  pid_t m_pid = -1;
  bool m_bHeld = false;
};
