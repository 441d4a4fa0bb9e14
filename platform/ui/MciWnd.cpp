// The "MCIWndClass" window over a player of the multimedia back end
// (MciPlayer.h, loaded with its module when the window first opens a
// medium), whose video frames the window paints, stretched over itself.
// Commands keep the MCI mode themselves, since the player's states differ
// (MCI's stop keeps the position; the player's stop rewinds), and the
// notifications are posted to the parent as the mode and position change.
#include "ui/MciWnd.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <string>

#include "ui/CtrlSupport.h"
#include "ui/Dialog.h"
#include "ui/MciPlayer.h"
#include "win32/ProgramModule.h"

namespace {

// A medium that has neither loaded nor failed by then is given up.
constexpr int kMciOpenTimeoutMs = 15000;
constexpr UINT kMciDefaultActiveMs = 500;
constexpr UINT kMciDefaultInactiveMs = 2000;

const char* MciModeText(int nMode) {
  switch (nMode) {
    case MCI_MODE_STOP: return "stopped";
    case MCI_MODE_PLAY: return "playing";
    case MCI_MODE_RECORD: return "recording";
    case MCI_MODE_SEEK: return "seeking";
    case MCI_MODE_PAUSE: return "paused";
    case MCI_MODE_OPEN: return "open";
    default: return "not ready";
  }
}

const char* MciErrorText(DWORD dwError) {
  switch (dwError) {
    case MCIERR_CANNOT_LOAD_DRIVER: return "無法載入媒體裝置的驅動程式：這部電腦沒有播放媒體的元件。";
    case MCIERR_FILE_NOT_FOUND: return "找不到指定的檔案。請確定路徑及檔案名稱是否正確。";
    case MCIERR_DEVICE_NOT_READY: return "媒體裝置未能及時開啟檔案。";
    case MCIERR_INVALID_FILE: return "無法播放這個檔案：檔案可能已損毀，或這部電腦沒有播放此格式所需的元件。";
    case MCIERR_NO_DEVICE_OPEN: return "沒有開啟任何媒體檔案。";
    default: return "播放媒體時發生錯誤。";
  }
}

// The window's face: the video's current frame over the whole window.
class CMciSurface : public QWidget {
public:
  using QWidget::QWidget;
  QImage m_frame;

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    if (m_frame.isNull()) p.fillRect(rect(), palette().window());
    else p.drawImage(rect(), m_frame);
  }
};

class CMciWndProc : public CCtrlClassProc, private IMciPlayerEvents {
public:
  ~CMciWndProc() override { DropPlayer(); }

  void CreateWidgets(CWndState& s, QWidget* parent) override {
    m_s = &s;
    m_surface = Make<AfxWidget<CMciSurface>>(s, parent);
    m_surface->setFocusPolicy(Qt::NoFocus);
  }
  void Detach(CWndState&) override {
    DropPlayer();
    m_s = nullptr;
  }

  BOOL DefProc(CWndState& s, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& r) override {
    switch (msg) {
      case MCIWNDM_OPEN: r = Open(lParam ? reinterpret_cast<LPCSTR>(lParam) : ""); return TRUE;
      case MCI_CLOSE: Close(); r = 0; return TRUE;
      case MCI_PLAY: r = Play(); return TRUE;
      case MCIWNDM_PLAYFROM: r = m_bOpen ? (Seek(LONG(lParam)), Play()) : LRESULT(MCIERR_NO_DEVICE_OPEN); return TRUE;
      case MCI_STOP: r = Halt(MCI_MODE_STOP); return TRUE;
      case MCI_PAUSE: r = m_nMode == MCI_MODE_PLAY ? Halt(MCI_MODE_PAUSE) : LRESULT(0); return TRUE;
      case MCI_RESUME: r = m_nMode == MCI_MODE_PAUSE ? Play() : LRESULT(0); return TRUE;
      case MCI_SEEK:
        r = !m_bOpen ? LRESULT(MCIERR_NO_DEVICE_OPEN)
            : Seek(LONG(lParam) == MCIWND_START ? 0 : LONG(lParam) == MCIWND_END ? End() : LONG(lParam));
        return TRUE;
      case MCI_STEP: r = m_bOpen ? Seek(Position() + LONG(lParam)) : LRESULT(MCIERR_NO_DEVICE_OPEN); return TRUE;
      case MCIWNDM_GETPOSITION: r = Position(); return TRUE;
      case MCIWNDM_GETEND: r = End(); return TRUE;
      case MCIWNDM_GETMODE:
        if (lParam && wParam) AfxCopyText(MciModeText(m_nMode), reinterpret_cast<LPSTR>(lParam), int(wParam));
        r = m_nMode;
        return TRUE;
      case MCIWNDM_GETERROR:
        if (lParam && wParam) AfxCopyText(m_strError, reinterpret_cast<LPSTR>(lParam), int(wParam));
        r = LRESULT(m_dwError);
        return TRUE;
      case MCIWNDM_SETTIMERS:
        m_nActiveMs = wParam ? UINT(wParam) : kMciDefaultActiveMs;
        m_nInactiveMs = lParam ? UINT(lParam) : kMciDefaultInactiveMs;
        RestartTimer();
        r = 0;
        return TRUE;
      case MCIWNDM_GET_SOURCE: {
        if (auto* rc = reinterpret_cast<RECT*>(lParam)) {
          QSize v = VideoSize();
          *rc = RECT{0, 0, v.width(), v.height()};
        }
        r = 0;
        return TRUE;
      }
      case MCIWNDM_GETREPEAT: r = m_bRepeat; return TRUE;
      case MCIWNDM_SETREPEAT: m_bRepeat = lParam != 0; r = 0; return TRUE;
      case MCIWNDM_GETSPEED: r = m_nSpeed; return TRUE;
      case MCIWNDM_SETSPEED:
        m_nSpeed = std::clamp(int(lParam), 1, 10000);
        if (m_player) m_player->SetPlaybackRate(m_nSpeed / 1000.0);
        r = 0;
        return TRUE;
      case MCIWNDM_GETVOLUME: r = m_nVolume; return TRUE;
      case MCIWNDM_SETVOLUME:
        m_nVolume = std::clamp(int(lParam), 0, 2000);
        if (m_player) m_player->SetVolume(float(std::min(m_nVolume, 1000)) / 1000.0f);
        r = 0;
        return TRUE;
      case WM_DESTROY:
        DropPlayer();
        return FALSE;
      default:
        (void)s;
        return FALSE;
    }
  }

private:
  DWORD Flags() const { return m_s ? (m_s->style & 0xFFFF) : 0; }

  // Posts a notification to the parent when the window's style asks for it.
  void Notify(UINT msg, DWORD dwFlag, LPARAM lParam) {
    if (!m_s || (Flags() & dwFlag) != dwFlag) return;
    HWND to = m_s->parent ? m_s->parent : m_s->owner;
    if (to) ::PostMessage(to, msg, reinterpret_cast<WPARAM>(m_s->hwnd), lParam);
  }

  void SetMode(int nMode) {
    if (nMode == m_nMode) return;
    m_nMode = nMode;
    RestartTimer();
    Notify(MCIWNDM_NOTIFYMODE, MCIWNDF_NOTIFYMODE, nMode);
  }

  void ReportPosition() {
    LONG pos = Position();
    if (pos == m_nLastPos) return;
    m_nLastPos = pos;
    Notify(MCIWNDM_NOTIFYPOS, MCIWNDF_NOTIFYPOS, pos);
  }

  LRESULT Fail(DWORD dwError, const QString& detail) {
    m_dwError = dwError;
    m_strError = MciErrorText(dwError);
    if (!detail.isEmpty()) m_strError += "\r\n\r\n" + AfxCString(detail);
    Notify(MCIWNDM_NOTIFYERROR, MCIWNDF_NOTIFYERROR, LPARAM(dwError));
    if (!(Flags() & MCIWNDF_NOERRORDLG) && m_s) ::MessageBoxA(m_s->hwnd, m_strError, "MCI", MB_OK | MB_ICONEXCLAMATION);
    return LRESULT(dwError);
  }

  // The player, loading the media module the first time; false (and the
  // loader's reason in why) when the module cannot be loaded.
  bool MakePlayer(std::string& why) {
    if (m_player) return true;
    auto create = reinterpret_cast<MciCreatePlayerFn>(AfxProgramModuleEntry(MCI_PLAYER_MODULE, MCI_PLAYER_ENTRY, why));
    if (!create) return false;
    m_player.reset(create(this));
    m_player->SetVolume(float(std::min(m_nVolume, 1000)) / 1000.0f);
    m_player->SetPlaybackRate(m_nSpeed / 1000.0);
    m_timer = std::make_unique<QTimer>();
    QObject::connect(m_timer.get(), &QTimer::timeout, m_timer.get(), [this] { ReportPosition(); });
    return true;
  }

  void DropPlayer() {
    if (m_pOpenLoop) m_pOpenLoop->exit(2);
    if (m_alive) *m_alive = false;
    m_alive.reset();
    m_player.reset();
    m_timer.reset();
  }

  LRESULT Open(const CString& file) {
    Close();
    QString path = AfxQString(file);
    QFileInfo info(path);
    if (path.isEmpty() || !info.isFile()) return Fail(MCIERR_FILE_NOT_FOUND, QString());
    std::string why;
    if (!MakePlayer(why)) return Fail(MCIERR_CANNOT_LOAD_DRIVER, QString::fromStdString(why));
    if (!m_player->IsAvailable()) return Fail(MCIERR_CANNOT_LOAD_DRIVER, QString());
    m_strFile = file;
    m_strLoadError.clear();
    m_bLoadFailed = false;
    m_bLoaded = false;
    m_player->SetSource(info.absoluteFilePath());
    // The caller reads the length and plays at once: wait for the medium,
    // but not for the user.
    if (!m_bLoaded && !m_bLoadFailed) {
      auto alive = std::make_shared<bool>(true);
      m_alive = alive;
      QEventLoop loop;
      m_pOpenLoop = &loop;
      QTimer::singleShot(kMciOpenTimeoutMs, &loop, [&loop] { loop.exit(1); });
      int code = loop.exec(QEventLoop::ExcludeUserInputEvents);
      if (!*alive) return MCIERR_INTERNAL;  // the window went meanwhile
      m_pOpenLoop = nullptr;
      if (code == 1 && !m_bLoaded && !m_bLoadFailed) {
        m_player->SetSource(QString());
        return Fail(MCIERR_DEVICE_NOT_READY, QString());
      }
    }
    if (m_bLoadFailed || !m_bLoaded) {
      m_player->SetSource(QString());
      return Fail(MCIERR_INVALID_FILE, m_strLoadError);
    }
    m_bOpen = true;
    m_bAtEnd = false;
    m_nLastPos = -1;
    m_nMode = MCI_MODE_NOT_READY;
    SetMode(MCI_MODE_STOP);
    m_player->Pause();  // prerolled: the first frame shows and seeks work
    Notify(MCIWNDM_NOTIFYMEDIA, MCIWNDF_NOTIFYMEDIA, reinterpret_cast<LPARAM>(m_strFile.GetString()));
    AutoSize();
    return 0;
  }

  void Close() {
    if (!m_bOpen) return;
    m_bOpen = false;
    m_bAtEnd = false;
    if (m_player) {
      m_player->Stop();
      m_player->SetSource(QString());
    }
    m_surface->m_frame = QImage();
    m_surface->update();
    m_strFile.Empty();
    SetMode(MCI_MODE_NOT_READY);
    Notify(MCIWNDM_NOTIFYMEDIA, MCIWNDF_NOTIFYMEDIA, reinterpret_cast<LPARAM>(m_strFile.GetString()));
  }

  LRESULT Play() {
    if (!m_bOpen) return MCIERR_NO_DEVICE_OPEN;
    if (m_bAtEnd) return 0;  // nothing left to play: it stays stopped
    m_player->Play();
    SetMode(MCI_MODE_PLAY);
    return 0;
  }

  LRESULT Halt(int nMode) {
    if (!m_bOpen) return MCIERR_NO_DEVICE_OPEN;
    if (m_player->IsPlaying()) m_player->Pause();
    SetMode(nMode);
    ReportPosition();
    return 0;
  }

  LRESULT Seek(LONG nPos) {
    LONG end = End();
    nPos = std::clamp<LONG>(nPos, 0, end);
    // Seeking stops playing; after the end the player must preroll again.
    m_player->Pause();
    m_player->SetPosition(nPos);
    m_bAtEnd = end > 0 && nPos >= end;
    SetMode(MCI_MODE_STOP);
    ReportPosition();
    return 0;
  }

  LONG End() const { return m_bOpen && m_player ? LONG(std::max<qint64>(0, m_player->Duration())) : 0; }
  LONG Position() const {
    if (!m_bOpen || !m_player) return 0;
    if (m_bAtEnd) return End();
    return LONG(std::clamp<qint64>(m_player->Position(), 0, End()));
  }

  QSize VideoSize() const { return m_bOpen && m_player ? m_player->VideoSize() : QSize(0, 0); }

  void AutoSize() {
    QSize v = VideoSize();
    if (!m_s || v.isEmpty() || (Flags() & MCIWNDF_NOAUTOSIZEWINDOW)) return;
    RECT rc;
    ::GetClientRect(m_s->hwnd, &rc);
    if (rc.right == v.width() && rc.bottom == v.height()) return;
    RECT win;
    ::GetWindowRect(m_s->hwnd, &win);
    int cx = v.width() + (win.right - win.left) - rc.right, cy = v.height() + (win.bottom - win.top) - rc.bottom;
    ::SetWindowPos(m_s->hwnd, nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Notify(MCIWNDM_NOTIFYSIZE, MCIWNDF_NOTIFYSIZE, 0);
  }

  void RestartTimer() {
    if (!m_timer) return;
    if (!m_bOpen) {
      m_timer->stop();
      return;
    }
    m_timer->start(int(m_nMode == MCI_MODE_PLAY ? m_nActiveMs : m_nInactiveMs));
  }

  void OnPlayerFrame(const QImage& frame) override {
    if (!m_bOpen) return;
    bool first = m_surface->m_frame.isNull();
    m_surface->m_frame = frame;
    m_surface->update();
    if (first) AutoSize();
  }

  void OnPlayerStatus(MediaStatus st) override {
    switch (st) {
      case mediaLoaded:
        m_bLoaded = true;
        if (m_pOpenLoop) m_pOpenLoop->exit(0);
        break;
      case mediaInvalid:
        m_bLoadFailed = true;
        if (m_pOpenLoop) m_pOpenLoop->exit(0);
        break;
      case mediaEnded:
        if (!m_bOpen) break;
        m_bAtEnd = true;
        ReportPosition();
        SetMode(MCI_MODE_STOP);
        break;
    }
  }

  void OnPlayerStopped() override {
    // Pausing is the commands' own doing, and they set the mode; the player
    // stops by itself only at the end or on an error.
    if (m_bOpen && m_nMode == MCI_MODE_PLAY) SetMode(MCI_MODE_STOP);
  }

  void OnPlayerError(const QString& text) override {
    if (!m_bOpen) {
      m_bLoadFailed = true;
      m_strLoadError = text;
      if (m_pOpenLoop) m_pOpenLoop->exit(0);
      return;
    }
    if (m_nMode == MCI_MODE_PLAY || m_nMode == MCI_MODE_PAUSE) SetMode(MCI_MODE_STOP);
    Fail(MCIERR_INTERNAL, text);
  }

  CWndState* m_s = nullptr;
  CMciSurface* m_surface = nullptr;
  std::unique_ptr<IMciPlayer> m_player;
  std::unique_ptr<QTimer> m_timer;
  QEventLoop* m_pOpenLoop = nullptr;
  std::shared_ptr<bool> m_alive;
  CString m_strFile;
  QString m_strLoadError;
  bool m_bLoaded = false;
  bool m_bLoadFailed = false;
  bool m_bOpen = false;
  bool m_bAtEnd = false;
  int m_nMode = MCI_MODE_NOT_READY;
  LONG m_nLastPos = -1;
  DWORD m_dwError = 0;
  CString m_strError;
  UINT m_nActiveMs = kMciDefaultActiveMs;
  UINT m_nInactiveMs = kMciDefaultInactiveMs;
  int m_nSpeed = 1000;
  int m_nVolume = 1000;
  BOOL m_bRepeat = FALSE;
};

std::unique_ptr<CWndClassProc> MakeMciWndProc() { return std::make_unique<CMciWndProc>(); }

}  // namespace

HWND MCIWndCreateA(HWND hwndParent, HINSTANCE, DWORD dwStyle, LPCSTR szFile) {
  static const bool registered = (AfxRegisterStandardClass(MCIWND_WINDOW_CLASS, &MakeMciWndProc), true);
  (void)registered;
  DWORD dwWindow = dwStyle & 0xFFFF0000UL;
  if (!dwWindow) dwWindow = hwndParent ? (WS_CHILD | WS_BORDER | WS_VISIBLE) : (WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND h = ::CreateWindowExA(0, MCIWND_WINDOW_CLASS, "", dwWindow | (dwStyle & 0xFFFF), 0, 0, 0, 0, hwndParent,
                             nullptr, nullptr, nullptr);
  if (h && szFile && *szFile) ::SendMessage(h, MCIWNDM_OPEN, 0, reinterpret_cast<LPARAM>(szFile));
  return h;
}
