// Helpers shared by the Win32 and framework suites: a fresh configuration
// folder per test (so the registry files start empty), and a fixture that
// fails the test on a message box it did not expect.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "win32/MessageBoxResponder.h"

class ScopedConfigDir {
public:
  ScopedConfigDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "orlund-cfg-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    m_dir = tmpl;
    if (const char* old = getenv("ORLUND_CONFIG_DIR")) m_old = old, m_hadOld = true;
    setenv("ORLUND_CONFIG_DIR", m_dir.c_str(), 1);
  }
  ~ScopedConfigDir() {
    if (m_hadOld) setenv("ORLUND_CONFIG_DIR", m_old.c_str(), 1);
    else unsetenv("ORLUND_CONFIG_DIR");
    std::error_code ec;
    std::filesystem::remove_all(m_dir, ec);
  }
  const std::string& Dir() const { return m_dir; }
  std::string UserFile() const { return m_dir + "/user.reg"; }
  // Whether any file under the folder holds the text (a secret that must
  // stay in memory).
  bool AnyFileHolds(const std::string& text) const {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_dir)) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::stringstream bytes;
      bytes << in.rdbuf();
      if (bytes.str().find(text) != std::string::npos) return true;
    }
    return false;
  }

private:
  std::string m_dir, m_old;
  bool m_hadOld = false;
};

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Replaces a file the way another program would: new file, then rename.
inline void ReplaceText(const std::string& path, const std::string& text) {
  std::string tmp = path + ".other";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << text;
  }
  std::filesystem::rename(tmp, path);
}

class MessageBoxTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetMessageBoxes();
    SetUnexpectedMessageBoxHandler([](const std::string& problem) { ADD_FAILURE() << problem; });
  }
  void TearDown() override {
    EXPECT_EQ(PendingMessageBoxes(), 0u) << "expected message boxes were not shown";
    SetUnexpectedMessageBoxHandler(nullptr);
    ResetMessageBoxes();
  }
};
