// CLOBImage: the window inside a form's LOB image control. It shows one
// large-object value that the control wrote to a file: a picture (through
// the picture library), plain or rich text in an editor, or audio and
// video in a media window with a strip of buttons and a track bar, and a
// small track-bar popup for speed and volume. How it shows a file follows
// the control's attribute record. Right clicks and double clicks go to the
// owner (the LOB run-time object) as WM_USER+130 and WM_USER+131, posted to
// this window with the point in the low and high words.
#pragma once

#include <string>

#include "grid/LobTextBytes.h"
#include "runtime/VwLOBImage.h"
#include "ui/Dialog.h"
#include "ui/SliderCtrl.h"

class CFocusButton;
class CLOBImage;
class CLOBImageAttributes;
class COmbrel;
class CRichEditCtrlExt;

// The track-bar popup of the media tools menu: speed or volume of the
// owner's media window, set as the track bar moves; it hides itself when
// it loses the activation.
class CLOBSliderDlg : public CDialog {
public:
  enum { modeSpeed = 0, modeVolume = 1, modeZoom = 2 };
  explicit CLOBSliderDlg(CLOBImage* pOwner);

  CSliderCtrl m_slider;
  BYTE m_nMode = 255;
  CLOBImage* m_pOwner;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
  afx_msg void OnClose();
  DECLARE_MESSAGE_MAP()
};

class CLOBImage : public CWnd, public ILOBImageWnd {
  DECLARE_DYNAMIC(CLOBImage)
public:
  // Child ids and sizes of the media strip.
  enum {
    kEditorId = 15, kPlayId = 20, kStepForwardId = 22, kStepBackId = 23, kTrackBarId = 25,
    kButtonSize = 21, kTrackBarHeight = 22, kMediaStripHeight = 23
  };

  CLOBImage();
  ~CLOBImage() override;

  // Always the "LOBImage" class, whatever class name is asked for.
  BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
              UINT nID, CCreateContext* pContext = nullptr) override;

  void SetRuntimeObject(orlund::CLOBImageRt* pOwner) override { m_pOwner = pOwner; }
  BOOL LoadFile(CString& strPath) override;
  void Clear() override;
  void DrawPicture(CDC* pDC) override;
  void GetFileType(CString& strType) const override { strType = m_strFileType; }
  BOOL SaveText(LPCTSTR lpszPath) override;
  UINT GetSaveRefusal() const override { return m_nSaveRefusal; }
  int GetMciRepeat() override;
  int GetDisplayMode() const override { return m_nDisplayMode; }
  CWnd* GetEditorWnd() const override;
  UINT GetEditorState() const override;
  CRichEditCtrlExt* GetRichEdit() const { return m_pEditor; }
  HWND GetMciWnd() const { return m_hMciWnd; }

  // TRUE when the file is audio or video: by the record's media format when
  // bUseAttributeFormat allows one, else by its first bytes. A file that
  // needs another extension gets a second name with it (a link beside it),
  // and strPath then names that.
  BOOL DetectMediaType(CString& strPath, BOOL bUseAttributeFormat);
  // Creates (once) and shows or hides the media buttons and track bar.
  void ShowMediaControls(BOOL bShow);
  // The slider popup at a screen point, in a mode of CLOBSliderDlg.
  void ShowSliderPopup(CPoint ptScreen, int nMode);

protected:
  CLOBImageAttributes* Attributes();
  void ShowEditor(const CString& strPath, BOOL& bResult);
  // The bytes of a text value into the editor, editable where they map back.
  void ShowTextBytes(std::string bytes);
  static BOOL ReadWholeFile(LPCTSTR lpszPath, std::string& bytes);
  void ShowMedia(CString& strPath);
  void LayoutMedia(BOOL bUpdateNow);
  void HideScrollBars();
  void DropLinkedFile();
  void SetPlayIcon(UINT nIcon);

  afx_msg void OnPaint();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnParentNotify(UINT message, LPARAM lParam);
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  afx_msg void OnPlayStop();
  afx_msg void OnStepForward();
  afx_msg void OnStepBack();
  afx_msg LRESULT OnMciNotifyMode(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnMciNotifyPos(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnMciNotifyError(WPARAM wParam, LPARAM lParam);
  afx_msg void OnMciSpeed();
  afx_msg void OnMciVolume();
  afx_msg void OnMciZoom();
  afx_msg void OnMciResetAll();
  afx_msg void OnMciRepeat();
  DECLARE_MESSAGE_MAP()

  BYTE m_nPictureState = 255;  // 255 none tried, 0 not a picture, 1 picture
  COmbrel* m_pPicture = nullptr;
  CLOBImageAttributes* m_pAttributes = nullptr;
  orlund::CLOBImageRt* m_pOwner = nullptr;
  CRichEditCtrlExt* m_pEditor = nullptr;
  BOOL m_bHorzBar = FALSE;
  BOOL m_bVertBar = FALSE;
  BOOL m_bBarsSettled = FALSE;  // showing a bar would make a fitted picture fit again
  int m_nDisplayMode = displayEmpty;
  HWND m_hMciWnd = nullptr;
  CFocusButton* m_pPlayButton = nullptr;
  CFocusButton* m_pStepForwardButton = nullptr;
  CFocusButton* m_pStepBackButton = nullptr;
  CSliderCtrl* m_pTrackBar = nullptr;
  CLOBSliderDlg* m_pSliderPopup = nullptr;
  CString m_strFileType;
  int m_nDoubleClickTime = 500;
  DWORD m_dwLastClickTick = 0;
  CString m_strLinkedFile;  // the second name DetectMediaType made, removed when done
  CLobTextBytes m_text;     // the plain text's bytes as read or last written
  UINT m_nSaveRefusal = 0;  // why the last SaveText wrote nothing, when it refused
};
