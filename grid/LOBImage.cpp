// CLOBImage: pictures, text and media of a LOB image control.
#include "grid/LOBImage.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "afx/File.h"
#include "foundations/LobLaunch.h"
#include "grid/LobTextBytes.h"
#include "grid/RichEditCtrlExt.h"
#include "ombrel/Ombrel.h"
#include "res/orlund/resource.h"
#include "runtime/EditListCtrl.h"
#include "ui/Button.h"
#include "ui/DataExchange.h"
#include "ui/MciWnd.h"
#include "ui/MsgCrackers.h"
#include "ui/ScrollBar.h"
#include "ui/Static.h"
#include "win32/FileReplaceSet.h"

namespace {

constexpr const char* kLobWindowClass = "LOBImage";
// The media window has no play bar or menu of its own; this control supplies the buttons and the
// track bar. Mode, position and error notices come back to it as messages, and the window's own
// error boxes are off, so OnMciNotifyError decides whether an error is shown.
constexpr DWORD kLobMciStyle = MCIWNDF_NOPLAYBAR | MCIWNDF_NOMENU | MCIWNDF_NOTIFYMODE | MCIWNDF_NOTIFYPOS |
                               MCIWNDF_NOTIFYSIZE | MCIWNDF_NOTIFYMEDIA | MCIWNDF_NOTIFYERROR | MCIWNDF_NOERRORDLG |
                               MCIWNDF_NOOPEN;

// Registered once a process; a failure is the framework's resource exception.
void RegisterLobWindowClass() {
  // Set only after the class is known to exist, so a registration that threw is tried again by the
  // next control.
  static bool registered = false;
  if (registered) return;
  WNDCLASS wc;
  std::memset(&wc, 0, sizeof wc);
  if (!::GetClassInfo(AfxGetInstanceHandle(), kLobWindowClass, &wc)) {
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = reinterpret_cast<void*>(&::DefWindowProcA);
    wc.hInstance = AfxGetInstanceHandle();
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    // No background is erased by the system; the paint code fills what the picture or the media
    // window leaves free.
    wc.hbrBackground = static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
    wc.lpszClassName = kLobWindowClass;
    if (!::RegisterClass(&wc)) AfxThrowResourceException();
  }
  registered = true;
}

// The MCI mode text as its number (0 when unknown).
int ModeOfText(const char* text) {
  // The comparison is exact; any other text gives 0, for which OnPlayStop does nothing.
  static const struct {
    const char* text;
    int mode;
  } kModes[] = {{"not ready", MCI_MODE_NOT_READY}, {"stopped", MCI_MODE_STOP}, {"playing", MCI_MODE_PLAY},
                {"recording", MCI_MODE_RECORD},    {"seeking", MCI_MODE_SEEK},  {"paused", MCI_MODE_PAUSE},
                {"open", MCI_MODE_OPEN}};
  for (const auto& m : kModes)
    if (std::strcmp(m.text, text) == 0) return m.mode;
  return 0;
}

// Put together byte by byte, so neither alignment nor the machine's byte order matters: 20 00 00
// 00 in hex gives 32.
LONG LittleEndian32(const BYTE* p) { return LONG(DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24); }

// A second name for the file with another extension, beside it (so the
// file the caller keeps stays where it is); the new name, or empty. A name
// already taken is never replaced, as it may be the user's own file: the
// next free one, "<name>-<n>.<extension>", is taken instead.
CString LinkWithExtension(const CString& strPath, const CString& strExt) {
  const CString strFirst = ReplacePathExtension(strPath, strExt);
  if (strFirst == strPath) return strFirst;
  // The stem loses the extension and its dot: "/a/clip.MPG" less 4 characters is "/a/clip", from
  // which "/a/clip-1.MPG" is made when the first name is taken.
  const CString strStem = strFirst.Left(strFirst.GetLength() - strExt.GetLength() - 1);
  char target[PATH_MAX];
  const CString strTarget = ::realpath(strPath, target) ? CString(target) : strPath;
  // The plain name is tried first, then the numbers 1 to 99.
  for (int n = 0; n < 100; ++n) {
    CString strNew = strFirst;
    if (n > 0) strNew.Format("%s-%d.%s", strStem.GetString(), n, strExt.GetString());
    // Where the folder takes no second name, a symbolic link to the file
    // itself (not to a link that goes with the viewer's next file).
    if (::link(strPath, strNew) == 0) return strNew;
    if (errno != EEXIST && ::symlink(strTarget, strNew) == 0) return strNew;
    // errno is now that of the last call made. A taken name goes on to the next number; another
    // failure would repeat for every name, so it ends the search with an empty result.
    if (errno != EEXIST) break;
  }
  return CString();
}

}  // namespace

// ---- CLOBSliderDlg ----

BEGIN_MESSAGE_MAP(CLOBSliderDlg, CDialog)
  ON_WM_ACTIVATE()
  ON_WM_CLOSE()
END_MESSAGE_MAP()

CLOBSliderDlg::CLOBSliderDlg(CLOBImage* pOwner) : CDialog(IDD_LOB_SLIDER, nullptr), m_pOwner(pOwner) {}

void CLOBSliderDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_LOB_SLIDER, m_slider);
}

// The slider sends a custom draw notice whenever it repaints, which also happens while the thumb
// is dragged, so the speed or volume follows the thumb at once. The current value is read first
// and set only when it differs, so a mere repaint changes nothing.
BOOL CLOBSliderDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  auto* pHdr = reinterpret_cast<NMHDR*>(lParam);
  if (pHdr && pHdr->idFrom == IDC_LOB_SLIDER && pHdr->code == UINT(NM_CUSTOMDRAW) && m_pOwner &&
      m_pOwner->GetMciWnd() && (m_nMode == modeSpeed || m_nMode == modeVolume)) {
    HWND hMci = m_pOwner->GetMciWnd();
    const LRESULT nPos = m_slider.SendMessage(TBM_GETPOS);
    const UINT nGet = m_nMode == modeSpeed ? MCIWNDM_GETSPEED : MCIWNDM_GETVOLUME;
    const UINT nSet = m_nMode == modeSpeed ? MCIWNDM_SETSPEED : MCIWNDM_SETVOLUME;
    if (::SendMessage(hMci, nGet, 0, 0) != nPos) ::SendMessage(hMci, nSet, 0, nPos);
  }
  return CDialog::OnNotify(wParam, lParam, pResult);
}

void CLOBSliderDlg::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
  CDialog::OnActivate(nState, pWndOther, bMinimized);
  // Clicking elsewhere dismisses the popup. The close is posted, so it runs after the change of
  // activation has been handled.
  if (nState == WA_INACTIVE) PostMessage(WM_CLOSE);
}

// Closing only hides the window: ShowSliderPopup shows the same dialog again, and CLOBImage
// destroys it.
void CLOBSliderDlg::OnClose() { ShowWindow(SW_HIDE); }

// ---- CLOBImage ----

IMPLEMENT_DYNAMIC(CLOBImage, CWnd)

BEGIN_MESSAGE_MAP(CLOBImage, CWnd)
  ON_WM_PAINT()
  ON_WM_SIZE()
  ON_WM_HSCROLL()
  ON_WM_VSCROLL()
  ON_WM_RBUTTONDOWN()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_PARENTNOTIFY()
  ON_WM_SETFOCUS()
  ON_BN_CLICKED(CLOBImage::kPlayId, OnPlayStop)
  ON_BN_CLICKED(CLOBImage::kStepForwardId, OnStepForward)
  ON_BN_CLICKED(CLOBImage::kStepBackId, OnStepBack)
  ON_MESSAGE(MCIWNDM_NOTIFYMODE, OnMciNotifyMode)
  ON_MESSAGE(MCIWNDM_NOTIFYPOS, OnMciNotifyPos)
  ON_MESSAGE(MCIWNDM_NOTIFYERROR, OnMciNotifyError)
  ON_COMMAND(ID_MCI_SPEED, OnMciSpeed)
  ON_COMMAND(ID_MCI_VOLUME, OnMciVolume)
  ON_COMMAND(ID_MCI_ZOOM, OnMciZoom)
  ON_COMMAND(ID_MCI_RESET_ALL, OnMciResetAll)
  ON_COMMAND(ID_MCI_REPEAT, OnMciRepeat)
END_MESSAGE_MAP()

CLOBImage::CLOBImage() {
  // The window class must exist before Create names it.
  RegisterLobWindowClass();
  m_strFileType.LoadString(IDS_LOB);
  m_nDoubleClickTime = int(::GetDoubleClickTime());
  m_pSliderPopup = new CLOBSliderDlg(this);
  // On failure the pointer goes back to null, which ShowSliderPopup and the destructor both allow
  // for.
  if (!m_pSliderPopup->Create(IDD_LOB_SLIDER, nullptr)) {
    delete m_pSliderPopup;
    m_pSliderPopup = nullptr;
  }
}

CLOBImage::~CLOBImage() {
  delete m_pPicture;
  delete m_pEditor;
  delete m_pPlayButton;
  delete m_pStepForwardButton;
  delete m_pStepBackButton;
  delete m_pTrackBar;
  if (m_pSliderPopup) {
    m_pSliderPopup->DestroyWindow();
    delete m_pSliderPopup;
  }
  // The media window may already be gone, hence the IsWindow test. It is closed before
  // DropLinkedFile below, so that the media is let go before its second name is removed.
  if (m_hMciWnd && ::IsWindow(m_hMciWnd)) ::SendMessage(m_hMciWnd, WM_CLOSE, 0, 0);
  if (GetSafeHwnd()) DestroyWindow();
  DropLinkedFile();
}

BOOL CLOBImage::Create(LPCSTR, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                       CCreateContext* pContext) {
  return CWnd::Create(kLobWindowClass, lpszWindowName, dwStyle, rect, pParentWnd, nID, pContext);
}

// Looks the record up through the owner on first use and keeps the pointer, which therefore must
// not outlive the control's record. The result is null while there is no owner or the owner has no
// control yet, so callers test it unless an earlier step has proved it.
CLOBImageAttributes* CLOBImage::Attributes() {
  if (!m_pAttributes && m_pOwner)
    if (CLOBImageCtrl* pCtrl = m_pOwner->GetLOBImageCtrl()) m_pAttributes = &pCtrl->GetRecord();
  return m_pAttributes;
}

// Null also when the editor object exists without a window. A hidden editor still counts, since
// LoadFile and Clear hide it but keep it.
CWnd* CLOBImage::GetEditorWnd() const { return m_pEditor && m_pEditor->GetSafeHwnd() ? m_pEditor : nullptr; }

// Combines the formats at the editor's selection into one set of bits; 0 without an editor.
UINT CLOBImage::GetEditorState() const {
  if (!GetEditorWnd()) return 0;
  return (m_pEditor->IsBold() ? textBold : 0) | (m_pEditor->IsItalic() ? textItalic : 0) |
         (m_pEditor->IsUnderline() ? textUnderline : 0) | (m_pEditor->IsBullet() ? textBullet : 0) |
         (m_pEditor->IsLeftAligned() ? textLeft : 0) | (m_pEditor->IsRightAligned() ? textRight : 0);
}

// Acts only on bars that DrawPicture has recorded as shown. Range and position go back to 0 as
// well, because hiding a bar does not reset them and the next picture must start at its top left
// corner.
void CLOBImage::HideScrollBars() {
  if (m_bHorzBar) {
    ShowScrollBar(SB_HORZ, FALSE);
    SetScrollRange(SB_HORZ, 0, 0, FALSE);
    SetScrollPos(SB_HORZ, 0, FALSE);
    m_bHorzBar = FALSE;
  }
  if (m_bVertBar) {
    ShowScrollBar(SB_VERT, FALSE);
    SetScrollRange(SB_VERT, 0, 0, FALSE);
    SetScrollPos(SB_VERT, 0, FALSE);
    m_bVertBar = FALSE;
  }
}

// Removes the second name that DetectMediaType made, not the file the caller keeps. Media that is
// playing from this name should be closed first, as LoadFile and Clear do.
void CLOBImage::DropLinkedFile() {
  if (m_strLinkedFile.IsEmpty()) return;
  ::unlink(m_strLinkedFile);
  m_strLinkedFile.Empty();
}

// Shows one file as picture, media or text, by the attribute m_nDisplay: 0 tries a picture only, 1
// goes to media, 2 to the editor, and 3 tries a picture, then media by its first bytes, then text.
// Without attributes nothing is read and the result is still TRUE; so it is for display 0 when the
// picture cannot be read. FALSE comes from ShowEditor, when the editor cannot be made or the file
// not read. The path may come back changed to a linked name with a media extension.
BOOL CLOBImage::LoadFile(CString& strPath) {
  if (!m_pPicture) m_pPicture = new COmbrel;
  CLOBImageAttributes* pAttr = Attributes();
  int nRead = OMBREL_READ_AUTO;
  if (pAttr) {
    static const struct {
      int nRead;
      const char* type;
    } kFormats[] = {{OMBREL_READ_BMP, "BMP"}, {OMBREL_READ_JPG, "JPG"}, {OMBREL_READ_PNG, "PNG"},
                    {OMBREL_READ_ICO, "ICO"}, {OMBREL_READ_CUR, "CUR"}};
    const LONG nFormat = pAttr->m_nPictureFormat;
    // Formats 1 to 5 force one reader and name the type at once; any other value leaves the reader
    // to recognise the format, and the type is named after the read.
    if (nFormat >= 1 && nFormat <= 5) {
      nRead = kFormats[nFormat - 1].nRead;
      m_strFileType = kFormats[nFormat - 1].type;
    }
  }

  // What the last file left: bars, media, editor.
  HideScrollBars();
  // A new picture may need bars where the last one did not, so DrawPicture must decide afresh.
  m_bBarsSettled = FALSE;
  m_nDisplayMode = displayPicture;
  // The media window is closed and hidden but not destroyed; ShowMedia opens the next file in it.
  if (m_hMciWnd) {
    ::SendMessage(m_hMciWnd, MCI_CLOSE, 0, 0);
    ::ShowWindow(m_hMciWnd, SW_HIDE);
    ShowMediaControls(FALSE);
  }
  // Comes after MCI_CLOSE, since the media may have been open under this name.
  DropLinkedFile();
  if (m_pEditor) m_pEditor->ShowWindow(SW_HIDE);

  const LONG nKind = pAttr ? pAttr->m_nDisplay : 0;
  if (!pAttr || nKind == 1 || nKind == 2) {
    m_nPictureState = 0;
  } else {
    // State 1 means a picture is loaded; drawing and scrolling both depend on it.
    m_nPictureState = BYTE(m_pPicture->ReadFile(strPath, nRead));
    if (m_nPictureState == 1 && nRead == OMBREL_READ_AUTO) {
      // Formats count from 1, so the first entry only fills index 0.
      static const char* const kTypes[] = {"", "BMP", "JPG", "PNG", "ICO", "CUR"};
      const int nFormat = m_pPicture->GetFormat();
      if (nFormat >= 1 && nFormat <= 5) m_strFileType = kTypes[nFormat];
    }
  }

  BOOL bResult = TRUE;
  if (m_nPictureState == 1) {
    // State 1 is reached only with attributes, so pAttr is not tested here.
    const LONG nStretch = pAttr->m_nStretchMode;
    m_pPicture->SetStretchMode(BYTE(nStretch == 1 ? BLACKONWHITE : nStretch == 2 ? WHITEONBLACK : COLORONCOLOR));
    m_pPicture->SetROPMode(pAttr->m_nRasterOperation == 1 ? SRCINVERT : SRCCOPY);
    if (m_pEditor) m_pEditor->ShowWindow(SW_HIDE);
    Invalidate();
  } else if (pAttr && nKind != 0) {
    BOOL bMedia = nKind == 1;
    // Here the bytes alone decide, without the format attribute. ShowMedia detects again with it;
    // a path already given the right extension is then left as it is.
    if (nKind == 3) bMedia = DetectMediaType(strPath, FALSE);
    if (bMedia) ShowMedia(strPath);
    else ShowEditor(strPath, bResult);
  }
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  return bResult;
}

// Shows the file in the rich edit child, which is made on first use and then kept. LoadFile calls
// it only with attributes present. On failure it sets bResult to FALSE and leaves the display
// empty.
void CLOBImage::ShowEditor(const CString& strPath, BOOL& bResult) {
  CLOBImageAttributes* pAttr = Attributes();
  m_nDisplayMode = displayText;
  CRect rcClient;
  GetClientRect(&rcClient);
  if (!m_pEditor) {
    // These styles are fixed when the editor is created; for a later file the existing editor is
    // only moved to fill the client area.
    DWORD dwStyle = WS_CHILD | ES_MULTILINE | ES_WANTRETURN;
    switch (pAttr->m_nTextScrollBars) {
      case 0: dwStyle |= WS_HSCROLL | WS_VSCROLL; break;
      case 1: dwStyle |= WS_VSCROLL; break;
      case 2: dwStyle |= WS_HSCROLL; break;
      default: break;
    }
    if (pAttr->m_nTextAlignment == 1) dwStyle |= ES_RIGHT;
    else if (pAttr->m_nTextAlignment == 2) dwStyle |= ES_CENTER;
    if (pAttr->m_bKeepSelection) dwStyle |= ES_NOHIDESEL;
    // A multiline editor wraps at its right edge unless it may scroll sideways, so ES_AUTOHSCROLL
    // is what turns wrapping off.
    dwStyle |= pAttr->m_bWordWrap ? ES_AUTOVSCROLL : ES_AUTOHSCROLL;
    m_pEditor = new CRichEditCtrlExt;
    if (!m_pEditor->Create(dwStyle, rcClient, this, kEditorId)) {
      delete m_pEditor;
      // Back to null, so the next file tries to create the editor again.
      m_pEditor = nullptr;
      m_nDisplayMode = displayEmpty;
      bResult = FALSE;
      return;
    }
    m_pEditor->SetReadOnly(pAttr->m_bTextReadOnly);
  } else {
    m_pEditor->MoveWindow(&rcClient);
  }
  if (m_pOwner) {
    LOGFONT lf;
    m_pOwner->GetLogFont(&lf);
    auto* pFont = new CFont;
    pFont->CreateFontIndirect(&lf);
    m_pEditor->SetFont(pFont);
    delete pFont;
    m_pEditor->SetBackgroundColor(FALSE, m_pOwner->GetBkgndColor());
    CHARFORMAT cf;
    std::memset(&cf, 0, sizeof cf);
    cf.cbSize = sizeof cf;
    // The mask limits the change to the colour, so the font set above is kept.
    cf.dwMask = CFM_COLOR;
    cf.crTextColor = m_pOwner->GetColor();
    m_pEditor->SetDefaultCharFormat(cf);
  }
  std::string bytes;
  // The editor has not been shown at this point, so a failed read leaves just the owner's
  // background.
  if (!ReadWholeFile(strPath, bytes)) {
    m_nDisplayMode = displayEmpty;
    bResult = FALSE;
    return;
  }
  // Must be known before ShowTextBytes, which treats the two types differently. A file shorter
  // than four bytes, even an empty one, counts as TXT.
  m_strFileType = bytes.compare(0, 4, "{\\rt") == 0 ? "RTF" : "TXT";
  ShowTextBytes(std::move(bytes));
  // Filling the editor is not an edit; SaveText writes only when this mark is set.
  m_pEditor->SetModify(FALSE);
  m_pEditor->ShowWindow(SW_SHOW);
}

// Reads the file into bytes; an empty file succeeds with an empty string. After FALSE the contents
// of bytes must not be used, as a failed read may leave them filled with zeros.
BOOL CLOBImage::ReadWholeFile(LPCTSTR lpszPath, std::string& bytes) {
  CFile file;
  if (!file.Open(lpszPath, CFile::modeRead | CFile::shareDenyNone)) return FALSE;
  try {
    bytes.assign(size_t(file.GetLength()), '\0');
    // Cut to what was really read, in case the file became shorter after its length was taken.
    bytes.resize(size_t(file.Read(bytes.data(), UINT(bytes.size()))));
  } catch (CException* e) {
    e->Delete();
    return FALSE;
  }
  return TRUE;
}

// Fills the editor and decides whether it may be typed into. It needs m_pEditor and m_strFileType
// to be set already. The display text is made before the bytes are moved into m_text, which keeps
// them as the value that SaveText later compares and merges with.
void CLOBImage::ShowTextBytes(std::string bytes) {
  CLOBImageAttributes* pAttr = Attributes();
  const bool bDots = pAttr && pAttr->m_bReplaceNonPrintable;
  const std::string display = CLobTextBytes::Display(bytes, bDots);
  m_pEditor->SetContent(display.c_str());
  // A plain text is edited only where the editor gives back the bytes it
  // was given: the rest is shown, and typing into it is refused with a word.
  CString strShown;
  m_pEditor->GetWindowText(strShown);
  // For RTF the test stops at the type, so Attach is not called; the next line then clears what an
  // earlier plain text left in m_text.
  const bool bText = m_strFileType == "RTF" || m_text.Attach(std::move(bytes), bDots, strShown.str());
  if (m_strFileType == "RTF") m_text = CLobTextBytes();
  m_pEditor->SetReadOnly((pAttr && pAttr->m_bTextReadOnly) || !bText);
  m_pEditor->SetRefusal(bText ? 0 : IDS_LOB_NOT_TEXT);
}

// Opens the file in the media window, creating that window the first time. The result of the
// detection is not needed: a file of unknown kind is opened under the name it has.
void CLOBImage::ShowMedia(CString& strPath) {
  // Goes first because it may change strPath: MCI chooses its device by the extension, so the file
  // must carry the right one when it is opened.
  DetectMediaType(strPath, TRUE);
  if (m_hMciWnd) {
    ::ShowWindow(m_hMciWnd, SW_SHOW);
    ::SendMessage(m_hMciWnd, MCIWNDM_OPEN, 0, reinterpret_cast<LPARAM>(strPath.GetString()));
  } else {
    m_hMciWnd = MCIWndCreate(m_hWnd, AfxGetInstanceHandle(), kLobMciStyle, strPath);
    if (!m_hMciWnd) {
      // The display mode is still the picture mode set by LoadFile, with no picture loaded, so
      // painting gives only the background.
      ShowMediaControls(FALSE);
      return;
    }
  }
  ::SendMessage(m_hMciWnd, MCIWNDM_SETTIMERS, 500, 500);
  m_nDisplayMode = displayMedia;
  ::SetWindowLong(m_hMciWnd, GWL_STYLE, ::GetWindowLong(m_hMciWnd, GWL_STYLE) & ~LONG(WS_BORDER));
  ShowMediaControls(TRUE);
  if (m_pTrackBar) {
    // The length is known only once the file is open, so the range is set here and not when the
    // bar is created.
    m_pTrackBar->SetRangeMax(int(::SendMessage(m_hMciWnd, MCIWNDM_GETEND, 0, 0)), FALSE);
    m_pTrackBar->SetPos(0);
  }
  LayoutMedia(FALSE);
  // Comes last: OnPlayStop starts stopped media from the track bar's position, which has just been
  // set to 0.
  if (CLOBImageAttributes* pAttr = Attributes(); pAttr && pAttr->m_bPlayOnFetch) OnPlayStop();
}

// Tells whether the file is to be treated as media, and if its extension does not suit the
// content, gives it a linked name that does and changes strPath to it. With bUseAttributeFormat, a
// format set in the attributes goes before the bytes.
BOOL CLOBImage::DetectMediaType(CString& strPath, BOOL bUseAttributeFormat) {
  BYTE head[64];
  // A file shorter than the buffer leaves zeros behind its data, so the comparisons below never
  // see stray memory.
  std::memset(head, 0, sizeof head);
  {
    CFile file;
    if (!file.Open(strPath, CFile::modeRead | CFile::shareDenyNone)) return FALSE;
    try {
      file.Read(head, sizeof head);
    } catch (CException* e) {
      e->Delete();
    }
  }
  CLOBImageAttributes* pAttr = Attributes();
  CString strExt;
  BOOL bSetType = TRUE;
  // Formats 1 to 6 pick the extension from the table, so 4 gives WAV, and the type text stays as
  // it was. A number above 6 is no media.
  if (bUseAttributeFormat && pAttr && pAttr->m_nMultimediaFormat >= 1) {
    static const char* const kExts[] = {"MPG", "AVI", "MP3", "WAV", "MID", "RMI"};
    if (pAttr->m_nMultimediaFormat > 6) return FALSE;
    strExt = kExts[pAttr->m_nMultimediaFormat - 1];
    bSetType = FALSE;
  } else if (std::memcmp(head, "MThd", 4) == 0) {
    strExt = "MID";
  } else if (head[0] == 0xFF) {
    // An MPEG audio frame begins with FF and further set bits; any of the top three bits of the
    // second byte is enough here. FF FB gives MP3, while FF 01 keeps the extension the file has.
    // Both count as media.
    strExt = (head[1] & 0xE0) ? CString("MP3") : GetPathExtension(strPath);
  } else if (head[0] == 0 && head[1] == 0 && head[2] == 1) {
    // 00 00 01 is the prefix of an MPEG start code.
    strExt = "MPG";
  } else if (std::memcmp(head, "RIFF", 4) == 0) {
    // A RIFF file names its form at offset 8. For a WAVE file whose format chunk comes first, the
    // size of that chunk stands at offset 16.
    if (std::memcmp(head + 8, "RMID", 4) == 0) strExt = "RMI";
    else if (std::memcmp(head + 8, "WAVEfmt ", 8) == 0 && LittleEndian32(head + 16) == 32) strExt = "MP3";
    else return TRUE;  // other RIFF media keep their name
  } else {
    return FALSE;
  }
  // Case does not matter: "clip.mpg" needs no second name for MPG. If no link can be made, the
  // path stays and the file still counts as media.
  if (!strExt.IsEmpty() && strExt.CompareNoCase(GetPathExtension(strPath)) != 0) {
    CString strNew = LinkWithExtension(strPath, strExt);
    if (!strNew.IsEmpty()) {
      // The new name is made before the old link is dropped, because strPath may itself be that
      // old link after the first detection in LoadFile.
      DropLinkedFile();
      m_strLinkedFile = strNew;
      strPath = strNew;
    }
  }
  if (bSetType) m_strFileType = strExt;
  return TRUE;
}

// Creates the buttons and the track bar the attributes ask for, if they do not exist yet, then
// shows or hides them together. m_nMultimediaButtons 1 gives the play button alone, 2 puts it
// between step back and step forward. They are created without WS_VISIBLE, so a call with FALSE
// shows nothing.
void CLOBImage::ShowMediaControls(BOOL bShow) {
  CLOBImageAttributes* pAttr = Attributes();
  const LONG nButtons = pAttr ? pAttr->m_nMultimediaButtons : 0;
  CRect rc;
  GetClientRect(&rc);
  int x = rc.left;
  auto button = [&](CFocusButton*& pButton, UINT nId, UINT nIcon) {
    if (!pButton) {
      pButton = new CFocusButton;
      CRect r(x, rc.bottom - kButtonSize, x + kButtonSize, rc.bottom);
      if (!pButton->Create(" ", WS_CHILD | BS_ICON, r, this, nId)) {
        delete pButton;
        pButton = nullptr;
        return;
      }
      pButton->SetIcon(static_cast<HICON>(::LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(nIcon), IMAGE_ICON, 16, 16, 0)));
    }
    // Moves on for a button that already existed too, so a control created later still lands to
    // the right of it.
    x += kButtonSize;
  };
  if (nButtons == 2) button(m_pStepBackButton, kStepBackId, IDI_LOB_STEP_BACK);
  if (nButtons == 1 || nButtons == 2) button(m_pPlayButton, kPlayId, IDI_LOB_PLAY);
  if (nButtons == 2) button(m_pStepForwardButton, kStepForwardId, IDI_LOB_STEP_FORWARD);
  // Comes after the buttons because x now marks their right edge: with all three, the bar starts
  // at 3 * kButtonSize and runs to the window's right side.
  if (pAttr && pAttr->m_bShowTrackBar && !m_pTrackBar) {
    m_pTrackBar = new CSliderCtrl;
    CRect r(x, rc.bottom - kTrackBarHeight, rc.right, rc.bottom);
    if (!m_pTrackBar->Create(WS_CHILD, r, this, kTrackBarId)) {
      delete m_pTrackBar;
      m_pTrackBar = nullptr;
    }
  }
  const int nCmd = bShow ? SW_SHOW : SW_HIDE;
  for (CWnd* pWnd : {static_cast<CWnd*>(m_pStepBackButton), static_cast<CWnd*>(m_pPlayButton),
                     static_cast<CWnd*>(m_pStepForwardButton), static_cast<CWnd*>(m_pTrackBar)})
    if (pWnd && pWnd->GetSafeHwnd()) pWnd->ShowWindow(nCmd);
}

// Centres the media window in the area above the control strip, at its own size if that fits,
// otherwise scaled down with its proportions kept.
void CLOBImage::LayoutMedia(BOOL bUpdateNow) {
  if (!m_hMciWnd) return;
  CRect rc;
  GetClientRect(&rc);
  const int cw = rc.Width();
  int ch = rc.Height();
  if (m_pPlayButton || m_pStepForwardButton || m_pStepBackButton || m_pTrackBar) ch -= kMediaStripHeight;
  RECT source{0, 0, 0, 0};
  ::SendMessage(m_hMciWnd, MCIWNDM_GET_SOURCE, 0, reinterpret_cast<LPARAM>(&source));
  const int w = source.right - source.left, h = source.bottom - source.top;
  // Media without a picture, such as sound, has no source size; the window stays where it is, and
  // the divisions below are avoided.
  if (w <= 0 || h <= 0) return;
  CRect place;
  if (w <= cw && h <= ch) {
    // The media fits and is never enlarged: 200 x 100 in an area of 400 x 300 goes to 100, 100.
    place = CRect(CPoint((cw - w) / 2, (ch - h) / 2), CSize(w, h));
  } else if (double(cw) / w > double(ch) / h) {
    const int nw = int(w * (double(ch) / h));
    place = CRect(CPoint((cw - nw) / 2, 0), CSize(nw, ch));
  } else {
    // The width is the tighter side. For 640 x 480 in 320 x 300 the ratios are 0.5 and 0.625, so
    // the height becomes 240 and the window goes to 0, 30.
    const int nh = int(h * (double(cw) / w));
    place = CRect(CPoint(0, (ch - nh) / 2), CSize(cw, nh));
  }
  ::MoveWindow(m_hMciWnd, place.left, place.top, place.Width(), place.Height(), TRUE);
  if (bUpdateNow) ::UpdateWindow(m_hMciWnd);
}

// Empties the control, then lets the owner show its stored file again. ReloadFile has to come
// after the resets, or they would undo what it shows.
void CLOBImage::Clear() {
  // Any value but 1 means no picture, so drawing and scrolling stop at once.
  m_nPictureState = 255;
  HideScrollBars();
  if (m_pEditor) m_pEditor->ShowWindow(SW_HIDE);
  if (m_hMciWnd) {
    ::SendMessage(m_hMciWnd, MCI_CLOSE, 0, 0);
    ::ShowWindow(m_hMciWnd, SW_HIDE);
    ShowMediaControls(FALSE);
  }
  DropLinkedFile();
  m_nDisplayMode = displayEmpty;
  m_bBarsSettled = FALSE;
  // The type text first: a stored file the owner shows again sets its own.
  m_strFileType.LoadString(IDS_LOB);
  if (m_pOwner) m_pOwner->ReloadFile();
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// Paints the background and the picture, then shows or hides the scroll bars to suit the size
// drawn. Presentation 0 is the natural size, 1 fills the window without regard to proportions, 2
// fits the width, 3 the height, and 4 picks whichever of the two shows the whole picture.
void CLOBImage::DrawPicture(CDC* pDC) {
  if (!pDC) return;
  CRect rc;
  GetClientRect(&rc);
  pDC->FillSolidRect(&rc, m_pOwner ? m_pOwner->GetBkgndColor() : ::GetSysColor(COLOR_WINDOW));
  CLOBImageAttributes* pAttr = Attributes();
  if (!m_pPicture || m_nPictureState != 1 || !pAttr) return;
  int c = WORD(rc.Width()), b = WORD(rc.Height());
  const int w = m_pPicture->GetWidth(), h = m_pPicture->GetHeight();
  // An empty side would mean a division by zero in the ratios below.
  if (c == 0 || b == 0 || w == 0 || h == 0) return;
  LONG nPresentation = pAttr->m_nPicturePresentation;
  // 800 x 300 in a window of 400 x 400 gives 2 against 0.75, so the width is fitted and the
  // picture drawn 400 x 150; fitting the height would have run past the sides.
  if (nPresentation == 4) nPresentation = double(w) / c > double(h) / b ? 2 : 3;
  int drawnW = w, drawnH = h;
  auto reread = [&] {
    GetClientRect(&rc);
    c = WORD(rc.Width());
    b = WORD(rc.Height());
  };
  switch (nPresentation) {
    case 0: {
      // Centred only along a side that has no bar and room to spare: 300 wide in 500 starts at
      // 100.
      const int x = (!m_bHorzBar && c >= w) ? (c - w) / 2 : 0;
      const int y = (!m_bVertBar && b >= h) ? (b - h) / 2 : 0;
      // The source point is the scroll position: what lies above and left
      // of it is scrolled out of the window.
      const int sx = m_bHorzBar ? GetScrollPos(SB_HORZ) : 0;
      const int sy = m_bVertBar ? GetScrollPos(SB_VERT) : 0;
      // Both ways draw at natural size. The stretching one is given the extent left after the
      // scroll point: 1000 wide scrolled to 200 draws 800.
      if (pAttr->m_nRasterOperation == 1 || pAttr->m_nStretchMode != 0)
        m_pPicture->DrawStretch(pDC, x, y, w - sx, h - sy, sx, sy, -1, -1);
      else
        m_pPicture->Draw(pDC, x, y, -1, -1, sx, sy);
      break;
    }
    case 1:
      m_pPicture->DrawStretch(pDC, 0, 0, c, b, 0, 0, -1, -1);
      drawnW = c;
      drawnH = b;
      break;
    default: {
      // Fit width (2) or height (3): the fitted side fills the window, the
      // other is scaled alike and gets a scroll bar when it is longer.
      const bool byWidth = nPresentation == 2;
      // References on purpose: reread changes c and b when a bar appears, and scaled must then
      // work with the new values.
      const int& fit = byWidth ? c : b;
      const int& cross = byWidth ? b : c;
      const int srcFit = byWidth ? w : h, srcCross = byWidth ? h : w;
      BOOL& bBar = byWidth ? m_bVertBar : m_bHorzBar;
      const int nBar = byWidth ? SB_VERT : SB_HORZ;
      // A picture of 1000 x 3000 fitted to a width of 500 is reduced by 2 and comes out 1500 high.
      auto scaled = [&] { return int(srcCross / (double(srcFit) / fit)); };
      int o = scaled();
      // The bar itself takes room from the fitted side. A 1000 x 1000 picture in 410 x 400 is 410
      // high and wants a bar; if the bar leaves a width of 393, the height is 393 and fits without
      // one. m_bBarsSettled stops this from starting over at every paint.
      if (o > cross && !bBar && !m_bBarsSettled) {
        ShowScrollBar(nBar, TRUE);
        bBar = TRUE;
        reread();
        o = scaled();
        if (o <= cross) {
          // The narrower window makes it fit: no bar after all, for good.
          ShowScrollBar(nBar, FALSE);
          bBar = FALSE;
          m_bBarsSettled = TRUE;
          reread();
          o = scaled();
        }
      }
      // With a bar, the picture is shifted up or left by the scroll position; without one it is
      // centred, or starts at 0 if it is longer than the window.
      const int offset = bBar ? -GetScrollPos(nBar) : (o <= cross ? (cross - o) / 2 : 0);
      if (byWidth) m_pPicture->DrawStretch(pDC, 0, offset, c, o, 0, 0, -1, -1);
      else m_pPicture->DrawStretch(pDC, offset, 0, o, b, 0, 0, -1, -1);
      drawnW = byWidth ? c : o;
      drawnH = byWidth ? o : b;
      break;
    }
  }
  if (m_bBarsSettled) return;
  // A bar shown or hidden changes the client area the other one measures.
  auto showBar = [&](int nBar, BOOL bNeed, BOOL& bShown) {
    if (bNeed == bShown) return;
    ShowScrollBar(nBar, bNeed);
    bShown = bNeed;
    // What was drawn was measured for the old client area, so the window is painted again.
    Invalidate();
    reread();
  };
  // The horizontal bar goes first; it lowers b, which the vertical test then uses.
  showBar(SB_HORZ, c < drawnW, m_bHorzBar);
  if (b < drawnH) {
    // The thumb can go as far as drawn height less page: 1000 in a window of 400 gives positions 0
    // to 600, the last showing the bottom row. The position is left out of the mask, so a repaint
    // does not scroll back.
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_PAGE | SIF_RANGE, 0, drawnH - 1, UINT(b), 0, 0};
    SetScrollInfo(SB_VERT, &si);
  }
  showBar(SB_VERT, b < drawnH, m_bVertBar);
  // Set only now, since a vertical bar shown just before has changed c, the page size.
  if (c < drawnW) {
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_PAGE | SIF_RANGE, 0, drawnW - 1, UINT(c), 0, 0};
    SetScrollInfo(SB_HORZ, &si);
  }
}

// Writes the edited text to the file and returns TRUE only when it has been replaced. After FALSE,
// m_nSaveRefusal holds the string to show the user if the text was refused; 0 means there was
// nothing to save or the writing failed.
BOOL CLOBImage::SaveText(LPCTSTR lpszPath) {
  m_nSaveRefusal = 0;
  if (!m_pEditor || m_nDisplayMode != displayText || !m_pEditor->GetModify()) return FALSE;
  const BOOL bRtf = m_strFileType == "RTF";
  if (!bRtf && m_strFileType != "TXT") return FALSE;
  std::string bytes;
  if (!bRtf) {
    if (!m_text.IsEditable()) return FALSE;
    // The text typed here stands on the value the viewer read: a file
    // another program has changed since holds a value the typing never
    // saw, which it must not overwrite.
    std::string current;
    // A file that cannot be read gives nothing to compare and does not count as changed.
    if (ReadWholeFile(lpszPath, current) && current != m_text.Bytes()) {
      m_nSaveRefusal = IDS_LOB_CHANGED_OUTSIDE;
      return FALSE;
    }
    CString strText;
    m_pEditor->GetWindowText(strText);
    // Merge joins the typed text with the stored bytes; no result means a character that the
    // value's encoding does not have, and nothing is written.
    std::optional<std::string> merged = m_text.Merge(strText.str());
    if (!merged) {
      m_nSaveRefusal = IDS_LOB_CHAR_NOT_IN_ENCODING;
      return FALSE;
    }
    bytes = std::move(*merged);
  }
  // The text goes to a new file beside the old one, which it replaces only
  // when written whole: a failed write leaves the value as it was.
  CFileReplaceSet files;
  if (!files.Begin({lpszPath})) {
    m_nDisplayMode = displayEmpty;
    return FALSE;
  }
  CFile file(reinterpret_cast<HANDLE>(intptr_t(files.Descriptor(0))));
  BOOL bWritten = TRUE;
  try {
    if (bRtf) bWritten = m_pEditor->StreamOutRtf(file);
    else file.Write(bytes.data(), UINT(bytes.size()));
  } catch (CException* e) {
    e->Delete();
    bWritten = FALSE;
  }
  // The order matters: Commit replaces the old file and must not run after a failed write.
  if (!bWritten || !files.Commit()) return FALSE;
  if (!bRtf) {
    // The editor shows what the file now holds, which later typing stands
    // on; it stays marked edited until the row is written.
    long nStart = 0, nEnd = 0;
    // Filling the editor again loses the selection and the edited mark, so the selection is kept
    // here and both are put back after ShowTextBytes.
    m_pEditor->GetSel(nStart, nEnd);
    ShowTextBytes(std::move(bytes));
    m_pEditor->SetSel(nStart, nEnd);
    m_pEditor->SetModify(TRUE);
  }
  return TRUE;
}

// The media window itself holds the repeat setting; without one the answer is 0.
int CLOBImage::GetMciRepeat() { return m_hMciWnd ? int(::SendMessage(m_hMciWnd, MCIWNDM_GETREPEAT, 0, 0)) : 0; }

// ---- painting, scrolling, mouse ----

void CLOBImage::OnPaint() {
  // Constructed in every mode, as it marks the window as painted. In text mode nothing is drawn,
  // because the editor covers the client area.
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  if (m_nDisplayMode == displayEmpty && m_pOwner) {
    dc.FillSolidRect(&rc, m_pOwner->GetBkgndColor());
  } else if (m_nDisplayMode == displayPicture) {
    DrawPicture(&dc);
  } else if (m_nDisplayMode == displayMedia && m_hMciWnd && m_pOwner) {
    if (m_pPlayButton || m_pStepForwardButton || m_pStepBackButton || m_pTrackBar) rc.bottom -= kMediaStripHeight;
    CRect rcMci;
    ::GetWindowRect(m_hMciWnd, &rcMci);
    ScreenToClient(&rcMci);
    dc.SaveDC();
    // The media window's rectangle is cut out, so the fill does not wipe over the running picture
    // and make it flicker.
    dc.ExcludeClipRect(&rcMci);
    dc.FillSolidRect(&rc, m_pOwner->GetBkgndColor());
    dc.RestoreDC(-1);
    ::UpdateWindow(m_hMciWnd);
  }
}

// Keeps the children in place: the editor fills the window, the buttons keep their left edge and
// stay at the bottom, and the track bar also stretches to the right side. The media window is then
// centred in what is left.
void CLOBImage::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  if (m_nDisplayMode == displayText && m_pEditor) {
    m_pEditor->MoveWindow(0, 0, cx, cy, TRUE);
  } else if (m_nDisplayMode == displayMedia && m_hMciWnd) {
    for (CWnd* pButton : {static_cast<CWnd*>(m_pStepBackButton), static_cast<CWnd*>(m_pPlayButton),
                          static_cast<CWnd*>(m_pStepForwardButton)}) {
      if (!pButton || !pButton->GetSafeHwnd() || !pButton->IsWindowVisible()) continue;
      CRect r;
      pButton->GetWindowRect(&r);
      ScreenToClient(&r);
      pButton->MoveWindow(r.left, cy - kButtonSize, r.Width(), kButtonSize);
    }
    if (m_pTrackBar && m_pTrackBar->GetSafeHwnd() && m_pTrackBar->IsWindowVisible()) {
      CRect r;
      m_pTrackBar->GetWindowRect(&r);
      ScreenToClient(&r);
      m_pTrackBar->MoveWindow(r.left, cy - kTrackBarHeight, cx - r.left, kTrackBarHeight);
    }
    LayoutMedia(TRUE);
  }
}

namespace {
// One scroll message on one bar of the picture: lines of 4 pixels, pages,
// thumb tracking; the window's contents follow the position.
void ScrollPictureBar(CWnd& wnd, int nBar, UINT nSBCode, UINT nPos) {
  // The range and page come from what DrawPicture set. With a maximum of 999 and a page of 400,
  // limit is 599, one less than the last position of 600.
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
  wnd.GetScrollInfo(nBar, &si);
  const int pos = si.nPos, page = int(si.nPage), limit = si.nMax - page;
  int next = pos;
  switch (nSBCode) {
    case SB_LINEUP: if (pos > 0) next = pos - 4; break;
    case SB_LINEDOWN: if (pos < limit) next = pos + 4; break;
    case SB_PAGEUP: if (pos > 0) next = pos - page; break;
    case SB_PAGEDOWN: if (pos <= limit) next = pos + page; break;
    case SB_THUMBTRACK: next = int(nPos); break;
    // Other codes, such as the end of scrolling, need nothing, as tracking has already moved the
    // picture.
    default: return;
  }
  if (next == pos) return;
  wnd.SetScrollPos(nBar, next, TRUE);
  // Read back because Windows keeps the position within the range: a line down from 598 asks for
  // 602 but stops at 600, so the contents may move by 2 only.
  const int moved = wnd.GetScrollPos(nBar) - pos;
  if (nBar == SB_HORZ) wnd.ScrollWindow(-moved, 0);
  else wnd.ScrollWindow(0, -moved);
  wnd.Invalidate();
}
}  // namespace

void CLOBImage::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  // A null pScrollBar means the window's own bar; the track bar sends the same message with its
  // pointer and must not scroll a picture.
  if (m_nPictureState == 1 && !pScrollBar) ScrollPictureBar(*this, SB_HORZ, nSBCode, nPos);
  Default();
}

void CLOBImage::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  if (m_nPictureState == 1 && !pScrollBar) ScrollPictureBar(*this, SB_VERT, nSBCode, nPos);
  Default();
}

void CLOBImage::OnRButtonDown(UINT nFlags, CPoint point) {
  // The same message that OnParentNotify posts for a right click on a child, again with the point
  // in this window's client coordinates.
  if (m_nDisplayMode != displayEmpty) PostMessage(WM_USER + 130, 0, MAKELPARAM(point.x, point.y));
  Default();
}

void CLOBImage::OnLButtonDblClk(UINT nFlags, CPoint point) {
  if (m_nDisplayMode != displayEmpty) PostMessage(WM_USER + 131, 0, MAKELPARAM(point.x, point.y));
  Default();
}

// Clicks on the editor, the media window or the buttons do not reach this window's mouse handlers;
// they are reported here and turned into the same messages.
void CLOBImage::OnParentNotify(UINT message, LPARAM lParam) {
  CWnd::OnParentNotify(message, lParam);
  if (LOWORD(message) == WM_RBUTTONDOWN) {
    if (m_nDisplayMode != displayEmpty) PostMessage(WM_USER + 130, 0, lParam);
  } else if (LOWORD(message) == WM_LBUTTONDOWN) {
    const DWORD dwNow = ::GetTickCount();
    // A parent is told of button presses but not of double clicks, so two presses close together
    // stand for one: at 1000 and 1400 ms with a limit of 500 the message is posted. The unsigned
    // difference stays right when the tick count wraps.
    if (m_nDisplayMode != displayEmpty && dwNow - m_dwLastClickTick <= DWORD(m_nDoubleClickTime))
      PostMessage(WM_USER + 131, 0, lParam);
    m_dwLastClickTick = dwNow;
  }
}

void CLOBImage::OnSetFocus(CWnd* pOldWnd) {
  CWnd::OnSetFocus(pOldWnd);
  // The keyboard belongs to the editor while text is shown, so the focus is passed on.
  if (m_nDisplayMode == displayText && m_pEditor) m_pEditor->SetFocus();
}

// ---- media ----

void CLOBImage::SetPlayIcon(UINT nIcon) {
  if (m_pPlayButton && m_pPlayButton->GetSafeHwnd())
    m_pPlayButton->SetIcon(static_cast<HICON>(::LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(nIcon), IMAGE_ICON, 16, 16, 0)));
}

// One button serves for play, stop and resume. The mode is asked of the media window at each click
// and not remembered here, since the media also stops by itself. Stopped media starts at the track
// bar's thumb, or at 0 without a bar.
void CLOBImage::OnPlayStop() {
  if (!m_hMciWnd) return;
  char szMode[256] = {};
  ::SendMessage(m_hMciWnd, MCIWNDM_GETMODE, sizeof szMode, reinterpret_cast<LPARAM>(szMode));
  switch (ModeOfText(szMode)) {
    case MCI_MODE_STOP:
      ::SendMessage(m_hMciWnd, MCIWNDM_PLAYFROM, 0, m_pTrackBar ? m_pTrackBar->GetPos() : 0);
      break;
    case MCI_MODE_PLAY:
    case MCI_MODE_RECORD:
      ::SendMessage(m_hMciWnd, MCI_STOP, 0, 0);
      break;
    case MCI_MODE_PAUSE:
      ::SendMessage(m_hMciWnd, MCI_RESUME, 0, 0);
      break;
    case MCI_MODE_OPEN:
      ::SendMessage(m_hMciWnd, MCI_PLAY, 0, 0);
      break;
    default:
      break;
  }
}

// Goes on by a tenth of the length but not past the end: at 57000 of 60000 the step is 3000, not
// 6000. The track bar moves only if the media accepted the step.
void CLOBImage::OnStepForward() {
  if (!m_hMciWnd) return;
  const LONG p = LONG(::SendMessage(m_hMciWnd, MCIWNDM_GETPOSITION, 0, 0));
  const LONG e = LONG(::SendMessage(m_hMciWnd, MCIWNDM_GETEND, 0, 0));
  if (p >= e) return;
  const LONG s = std::min(e / 10, e - p);
  if (::SendMessage(m_hMciWnd, MCI_STEP, 0, s) == 0 && m_pTrackBar) m_pTrackBar->SetPos(p + s);
}

void CLOBImage::OnStepBack() {
  if (!m_hMciWnd) return;
  const LONG p = LONG(::SendMessage(m_hMciWnd, MCIWNDM_GETPOSITION, 0, 0));
  const LONG e = LONG(::SendMessage(m_hMciWnd, MCIWNDM_GETEND, 0, 0));
  if (p <= 0) return;
  // Not past the start: at 2000 of 60000 the step back is 2000, not 6000.
  const LONG s = std::min(e / 10, p);
  if (::SendMessage(m_hMciWnd, MCI_STEP, 0, -s) == 0 && m_pTrackBar) m_pTrackBar->SetPos(p - s);
}

// Keeps the play button's icon in line with what the media really does, whether a click or the end
// of the file caused the change.
LRESULT CLOBImage::OnMciNotifyMode(WPARAM, LPARAM lParam) {
  switch (int(lParam)) {
    case MCI_MODE_STOP: {
      SetPlayIcon(IDI_LOB_PLAY);
      // The handle is not stored until MCIWndCreate returns, so a notice sent during creation must
      // stop here.
      if (!m_hMciWnd) break;
      CLOBImageAttributes* pAttr = Attributes();
      // Equal positions mean the media ran to its end. Stopped earlier, it keeps its place, and
      // the next play goes on from there.
      if (pAttr && pAttr->m_bRewindAtEnd && m_pTrackBar &&
          ::SendMessage(m_hMciWnd, MCIWNDM_GETPOSITION, 0, 0) == ::SendMessage(m_hMciWnd, MCIWNDM_GETEND, 0, 0)) {
        m_pTrackBar->SetPos(0);
        ::SendMessage(m_hMciWnd, MCI_SEEK, 0, MCIWND_START);
      }
      if (::SendMessage(m_hMciWnd, MCIWNDM_GETREPEAT, 0, 0)) ::SendMessage(m_hMciWnd, MCIWNDM_PLAYFROM, 0, 0);
      break;
    }
    case MCI_MODE_PLAY:
    case MCI_MODE_RECORD:
      SetPlayIcon(IDI_LOB_STOP);
      break;
    case MCI_MODE_PAUSE:
      SetPlayIcon(IDI_LOB_PLAY);
      break;
    default:
      break;
  }
  return 0;
}

// Moves the thumb along with the media; ShowMedia sets the interval of these notices to 500 ms.
LRESULT CLOBImage::OnMciNotifyPos(WPARAM, LPARAM lParam) {
  if (m_hMciWnd && m_pTrackBar) m_pTrackBar->SetPos(int(lParam));
  return 0;
}

LRESULT CLOBImage::OnMciNotifyError(WPARAM, LPARAM) {
  CLOBImageAttributes* pAttr = Attributes();
  if (pAttr && pAttr->m_bShowErrors && m_hMciWnd) {
    char szError[256] = {};
    ::SendMessage(m_hMciWnd, MCIWNDM_GETERROR, sizeof szError, reinterpret_cast<LPARAM>(szError));
    ::MessageBoxA(m_hWnd, szError, nullptr, MB_OK);
  }
  return 0;
}

// Shows the shared slider at a screen position, set up for one quantity. For speed and volume the
// media window must exist, which the menu handlers check first.
void CLOBImage::ShowSliderPopup(CPoint ptScreen, int nMode) {
  if (!m_pSliderPopup) return;
  // Set before the range and position, since OnNotify uses it to decide what a slider change
  // applies to.
  m_pSliderPopup->m_nMode = BYTE(nMode);
  if (nMode == CLOBSliderDlg::modeSpeed) {
    // 1000 is normal speed, so the range runs from half to five times that.
    m_pSliderPopup->m_slider.SetRange(500, 5000, FALSE);
    m_pSliderPopup->m_slider.SetPos(int(::SendMessage(m_hMciWnd, MCIWNDM_GETSPEED, 0, 0)));
  } else if (nMode == CLOBSliderDlg::modeVolume) {
    m_pSliderPopup->m_slider.SetRange(1, 1000, FALSE);
    m_pSliderPopup->m_slider.SetPos(int(::SendMessage(m_hMciWnd, MCIWNDM_GETVOLUME, 0, 0)));
  }
  m_pSliderPopup->SetWindowPos(nullptr, ptScreen.x, ptScreen.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
}

void CLOBImage::OnMciSpeed() {
  if (!m_hMciWnd) return;
  CPoint pt;
  ::GetCursorPos(&pt);
  ShowSliderPopup(pt, CLOBSliderDlg::modeSpeed);
}

void CLOBImage::OnMciVolume() {
  if (!m_hMciWnd) return;
  CPoint pt;
  ::GetCursorPos(&pt);
  ShowSliderPopup(pt, CLOBSliderDlg::modeVolume);
}

void CLOBImage::OnMciZoom() {
  if (!m_hMciWnd) return;
  CPoint pt;
  ::GetCursorPos(&pt);
  ShowSliderPopup(pt, CLOBSliderDlg::modeZoom);
}

// Puts the media back to normal: a newly made slider popup, speed and volume at 1000, and the
// window at its own or fitted size. It does nothing unless media is being shown.
void CLOBImage::OnMciResetAll() {
  if (!m_hMciWnd || m_nDisplayMode != displayMedia) return;
  if (m_pSliderPopup) {
    m_pSliderPopup->DestroyWindow();
    delete m_pSliderPopup;
  }
  m_pSliderPopup = new CLOBSliderDlg(this);
  if (!m_pSliderPopup->Create(IDD_LOB_SLIDER, nullptr)) {
    delete m_pSliderPopup;
    m_pSliderPopup = nullptr;
  }
  ::SendMessage(m_hMciWnd, MCIWNDM_SETSPEED, 0, 1000);
  ::SendMessage(m_hMciWnd, MCIWNDM_SETVOLUME, 0, 1000);
  LayoutMedia(FALSE);
}

// Reads the setting from the media window and sets the opposite; OnMciNotifyMode looks at it when
// the media stops.
void CLOBImage::OnMciRepeat() {
  if (!m_hMciWnd || m_nDisplayMode != displayMedia) return;
  ::SendMessage(m_hMciWnd, MCIWNDM_SETREPEAT, 0, !::SendMessage(m_hMciWnd, MCIWNDM_GETREPEAT, 0, 0));
}
