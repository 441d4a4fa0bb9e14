// The media window on Qt's offscreen platform, without a sound device: a
// WAV file opens, reports its length, plays to its end with the mode
// notifications in order, seeks and steps; files it cannot play are
// errors, never waits.
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "RunUntil.h"
#include "UiTest.h"
#include "ui/MciWnd.h"
#include "win32/MessageBoxResponder.h"

namespace mci_wnd_test {

constexpr DWORD kLobStyle = MCIWNDF_NOPLAYBAR | MCIWNDF_NOMENU | MCIWNDF_NOTIFYMODE | MCIWNDF_NOTIFYPOS |
                            MCIWNDF_NOTIFYSIZE | MCIWNDF_NOTIFYMEDIA | MCIWNDF_NOTIFYERROR | MCIWNDF_NOERRORDLG |
                            MCIWNDF_NOOPEN;

// A 16-bit mono WAV of ms milliseconds at 8000 samples a second.
QByteArray Wave(int ms) {
  int samples = 8 * ms;
  QByteArray data(samples * 2, '\0');
  for (int i = 0; i < samples; ++i) data[2 * i + 1] = char((i / 8) % 2 ? 0x20 : -0x20);
  auto u32 = [](quint32 v) { return QByteArray(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [](quint16 v) { return QByteArray(reinterpret_cast<const char*>(&v), 2); };
  QByteArray fmt = u16(1) + u16(1) + u32(8000) + u32(16000) + u16(2) + u16(16);
  QByteArray body = "WAVE" + QByteArray("fmt ") + u32(16) + fmt + "data" + u32(quint32(data.size())) + data;
  return "RIFF" + u32(quint32(body.size())) + body;
}

// The parent: keeps every notification the media window posts.
class CListener : public CWnd {
public:
  struct Note {
    UINT msg;
    LPARAM lParam;
  };
  std::vector<Note> notes;
  std::vector<LPARAM> Of(UINT msg) const {
    std::vector<LPARAM> out;
    for (const Note& n : notes)
      if (n.msg == msg) out.push_back(n.lParam);
    return out;
  }

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message >= MCIWNDM_NOTIFYMODE && message <= MCIWNDM_NOTIFYERROR) notes.push_back(Note{message, lParam});
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

class MciWndTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(m_dir.isValid());
    ASSERT_TRUE(m_parent.CreateEx(0, nullptr, "media", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 150), nullptr, 0));
  }
  void TearDown() override {
    if (m_hMci) ::DestroyWindow(m_hMci);
    m_parent.DestroyWindow();
    UiTest::TearDown();
  }
  CString File(const char* name, const QByteArray& bytes) {
    QString path = m_dir.filePath(QString::fromUtf8(name));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return CString(path.toUtf8().constData());
  }
  LRESULT Send(UINT msg, WPARAM w = 0, LPARAM l = 0) { return ::SendMessage(m_hMci, msg, w, l); }
  CString ModeText() {
    char buf[256] = {};
    Send(MCIWNDM_GETMODE, sizeof buf, reinterpret_cast<LPARAM>(buf));
    return buf;
  }

  QTemporaryDir m_dir;
  CListener m_parent;
  HWND m_hMci = nullptr;
};

TEST_F(MciWndTest, AWaveFilePlaysToItsEndWithTheModesInOrder) {
  CString wav = File("sound.tmp", Wave(400));
  m_hMci = MCIWndCreate(m_parent.m_hWnd, AfxGetInstanceHandle(), kLobStyle, wav);
  ASSERT_NE(m_hMci, nullptr);
  EXPECT_EQ(::GetParent(m_hMci), m_parent.m_hWnd);
  EXPECT_TRUE(::GetWindowLong(m_hMci, GWL_STYLE) & WS_CHILD);
  EXPECT_EQ(Send(MCIWNDM_GETMODE, 0, 0), MCI_MODE_STOP);
  EXPECT_EQ(ModeText(), CString("stopped"));
  LRESULT end = Send(MCIWNDM_GETEND);
  EXPECT_NEAR(double(end), 400.0, 30.0);
  RECT source{1, 1, 1, 1};
  Send(MCIWNDM_GET_SOURCE, 0, reinterpret_cast<LPARAM>(&source));
  EXPECT_EQ(source.right, 0);  // no picture in a sound
  EXPECT_EQ(source.bottom, 0);
  Send(MCIWNDM_SETTIMERS, 50, 50);

  ASSERT_EQ(Send(MCI_PLAY), 0);
  EXPECT_EQ(ModeText(), CString("playing"));
  ASSERT_TRUE(RunUntil([&] { return m_parent.Of(MCIWNDM_NOTIFYMODE).size() >= 3; }));
  EXPECT_EQ(m_parent.Of(MCIWNDM_NOTIFYMODE), (std::vector<LPARAM>{MCI_MODE_STOP, MCI_MODE_PLAY, MCI_MODE_STOP}));
  EXPECT_EQ(Send(MCIWNDM_GETPOSITION), end);  // stopped at the end
  std::vector<LPARAM> positions = m_parent.Of(MCIWNDM_NOTIFYPOS);
  ASSERT_FALSE(positions.empty());
  EXPECT_EQ(positions.back(), end);
  EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
  EXPECT_EQ(m_parent.Of(MCIWNDM_NOTIFYMEDIA).size(), 1u);
  EXPECT_TRUE(m_parent.Of(MCIWNDM_NOTIFYERROR).empty());

  // At the end a plain play stays stopped; playing from the start runs again.
  EXPECT_EQ(Send(MCI_PLAY), 0);
  EXPECT_EQ(Send(MCIWNDM_GETMODE), MCI_MODE_STOP);
  ASSERT_EQ(Send(MCIWNDM_PLAYFROM, 0, 0), 0);
  ASSERT_TRUE(RunUntil([&] { return m_parent.Of(MCIWNDM_NOTIFYMODE).size() >= 5; }));
  EXPECT_EQ(m_parent.Of(MCIWNDM_NOTIFYMODE).back(), LPARAM(MCI_MODE_STOP));
}

TEST_F(MciWndTest, SeekingAndSteppingMoveThePositionWithinTheMedium) {
  m_hMci = MCIWndCreate(m_parent.m_hWnd, nullptr, kLobStyle, File("s.wav", Wave(500)));
  ASSERT_NE(m_hMci, nullptr);
  LONG end = LONG(Send(MCIWNDM_GETEND));
  ASSERT_GT(end, 400);
  EXPECT_EQ(Send(MCI_STEP, 0, 100), 0);
  EXPECT_EQ(Send(MCIWNDM_GETPOSITION), 100);
  EXPECT_EQ(Send(MCI_STEP, 0, LPARAM(-30)), 0);
  EXPECT_EQ(Send(MCIWNDM_GETPOSITION), 70);
  EXPECT_EQ(Send(MCI_STEP, 0, LPARAM(-500)), 0);
  EXPECT_EQ(Send(MCIWNDM_GETPOSITION), 0);
  EXPECT_EQ(Send(MCI_SEEK, 0, MCIWND_END), 0);
  EXPECT_EQ(Send(MCIWNDM_GETPOSITION), end);
  EXPECT_EQ(Send(MCI_SEEK, 0, MCIWND_START), 0);
  EXPECT_EQ(Send(MCIWNDM_GETPOSITION), 0);
  // Repeat, speed and volume are kept for the caller.
  EXPECT_EQ(Send(MCIWNDM_GETREPEAT), FALSE);
  Send(MCIWNDM_SETREPEAT, 0, TRUE);
  EXPECT_EQ(Send(MCIWNDM_GETREPEAT), TRUE);
  Send(MCIWNDM_SETSPEED, 0, 2000);
  Send(MCIWNDM_SETVOLUME, 0, 500);
  EXPECT_EQ(Send(MCIWNDM_GETSPEED), 2000);
  EXPECT_EQ(Send(MCIWNDM_GETVOLUME), 500);
  // Pause and resume.
  ASSERT_EQ(Send(MCI_PLAY), 0);
  EXPECT_EQ(Send(MCI_PAUSE), 0);
  EXPECT_EQ(ModeText(), CString("paused"));
  EXPECT_EQ(Send(MCI_RESUME), 0);
  EXPECT_EQ(ModeText(), CString("playing"));
  EXPECT_EQ(Send(MCI_STOP), 0);
  EXPECT_EQ(ModeText(), CString("stopped"));
  // Closing leaves no medium.
  Send(MCI_CLOSE);
  EXPECT_EQ(ModeText(), CString("not ready"));
  EXPECT_EQ(Send(MCIWNDM_GETEND), 0);
  EXPECT_EQ(Send(MCI_PLAY), LRESULT(MCIERR_NO_DEVICE_OPEN));
}

TEST_F(MciWndTest, FilesItCannotPlayAreErrorsReportedToTheParent) {
  struct Row {
    const char* name;
    QByteArray bytes;
    bool exists;
    LRESULT code;
  } rows[] = {
      {"noise.mid", QByteArray("MThd\0\0\0\6\0\0\0\1\0\140MTrk\0\0\0\4\0\377\57\0", 26), true, MCIERR_INVALID_FILE},
      {"junk.avi", QByteArray(3000, '\x5A'), true, MCIERR_INVALID_FILE},
      {"gone.wav", QByteArray(), false, MCIERR_FILE_NOT_FOUND},
  };
  m_hMci = MCIWndCreate(m_parent.m_hWnd, nullptr, kLobStyle, nullptr);
  ASSERT_NE(m_hMci, nullptr);
  EXPECT_EQ(ModeText(), CString("not ready"));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    m_parent.notes.clear();
    CString path = row.exists ? File(row.name, row.bytes) : CString(m_dir.filePath(row.name).toUtf8().constData());
    EXPECT_EQ(Send(MCIWNDM_OPEN, 0, reinterpret_cast<LPARAM>(path.GetString())), row.code);
    char text[256] = {};
    EXPECT_EQ(Send(MCIWNDM_GETERROR, sizeof text, reinterpret_cast<LPARAM>(text)), row.code);
    EXPECT_GT(std::strlen(text), 0u);
    EXPECT_EQ(ModeText(), CString("not ready"));
    EXPECT_EQ(Send(MCIWNDM_GETEND), 0);
    AfxPumpMessages();
    EXPECT_EQ(m_parent.Of(MCIWNDM_NOTIFYERROR), std::vector<LPARAM>{LPARAM(row.code)});
  }
  // Without MCIWNDF_NOERRORDLG the window shows the error itself.
  ::DestroyWindow(m_hMci);
  ExpectMessageBox(IDOK, "找不到");
  m_hMci = MCIWndCreate(m_parent.m_hWnd, nullptr, MCIWNDF_NOPLAYBAR, m_dir.filePath("none.wav").toUtf8().constData());
  EXPECT_NE(m_hMci, nullptr);
}

bool ProcessMaps(const char* name) {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line))
    if (line.find(name) != std::string::npos) return true;
  return false;
}

// The player and its back end are a module loaded at the first open: a
// window that has opened nothing has not loaded them, and a module that
// cannot be found is the driver error, reported as any other.
TEST_F(MciWndTest, WithoutItsPlayerModuleOpeningIsTheDriverError) {
  if (ProcessMaps("ui_media.so")) GTEST_SKIP() << "an earlier case of this process loaded the player";
  m_hMci = MCIWndCreate(m_parent.m_hWnd, nullptr, kLobStyle, nullptr);
  ASSERT_NE(m_hMci, nullptr);
  EXPECT_FALSE(ProcessMaps("libQt6Multimedia"));
  CString wav = File("sound.wav", Wave(200));
  const char* old = std::getenv("ORLUND_MODULE_DIR");
  std::string saved = old ? old : "";
  ::setenv("ORLUND_MODULE_DIR", m_dir.path().toUtf8().constData(), 1);
  LRESULT opened = Send(MCIWNDM_OPEN, 0, reinterpret_cast<LPARAM>(wav.GetString()));
  if (old) ::setenv("ORLUND_MODULE_DIR", saved.c_str(), 1);
  else ::unsetenv("ORLUND_MODULE_DIR");
  EXPECT_EQ(opened, LRESULT(MCIERR_CANNOT_LOAD_DRIVER));
  char text[512] = {};
  EXPECT_EQ(Send(MCIWNDM_GETERROR, sizeof text, reinterpret_cast<LPARAM>(text)), LRESULT(MCIERR_CANNOT_LOAD_DRIVER));
  EXPECT_NE(std::strstr(text, "ui_media.so"), nullptr) << text;
  EXPECT_EQ(ModeText(), CString("not ready"));
  EXPECT_EQ(Send(MCI_PLAY), LRESULT(MCIERR_NO_DEVICE_OPEN));
  AfxPumpMessages();
  EXPECT_EQ(m_parent.Of(MCIWNDM_NOTIFYERROR), std::vector<LPARAM>{LPARAM(MCIERR_CANNOT_LOAD_DRIVER)});
  EXPECT_FALSE(ProcessMaps("libQt6Multimedia"));
}

}  // namespace mci_wnd_test
