// CDialog: dialogs made from in-memory templates, modal (a nested Qt event
// loop, answered by CModalResponder in tests) or modeless, with the dialog
// manager's keyboard (Tab, Enter for the default button, Escape), default
// button, WM_NEXTDLGCTL and data exchange through DoDataExchange.
#pragma once

#include "ui/DlgTemplate.h"
#include "ui/Wnd.h"

class QEventLoop;

class CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)
public:
  CDialog();
  explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  explicit CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
  ~CDialog() override;

  // Modeless creation.
  using CWnd::Create;
  virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  BOOL Create(LPCSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
  BOOL CreateIndirect(const AFX_DLGTEMPLATE* pTemplate, CWnd* pParentWnd = nullptr);
  // Modal run; returns the EndDialog value, or -1 when the dialog could not
  // be created.
  virtual INT_PTR DoModal();
  BOOL InitModalIndirect(const AFX_DLGTEMPLATE* pTemplate, CWnd* pParentWnd = nullptr);
  void EndDialog(int nResult);

  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  virtual void OnSetFont(CFont* pFont);

  void NextDlgCtrl() const;
  void PrevDlgCtrl() const;
  void GotoDlgCtrl(CWnd* pWndCtrl);
  void SetDefID(UINT nID);
  DWORD GetDefID() const;
  void MapDialogRect(LPRECT lpRect) const;
  BOOL IsModal() const { return m_bModal; }

  BOOL PreTranslateMessage(MSG* pMsg) override;

  UINT m_nIDHelp = 0;
  LPCSTR m_lpszTemplateName = nullptr;
  UINT m_nIDTemplate = 0;
  CWnd* m_pParentWnd = nullptr;

protected:
  afx_msg LRESULT HandleInitDialog(WPARAM, LPARAM);
  afx_msg void OnClose();
  BOOL CreateFromTemplate(const AFX_DLGTEMPLATE* pTemplate, CWnd* pParentWnd);
  void PreInitDialog() {}

  const AFX_DLGTEMPLATE* m_pTemplate = nullptr;
  BOOL m_bModal = FALSE;
  int m_nModalResult = -1;
  QEventLoop* m_pLoop = nullptr;
  DECLARE_MESSAGE_MAP()
};

// Creates a control window (no C++ object attached; FromHandle wraps it).
HWND CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int X, int Y,
                     int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam);
inline constexpr auto& CreateWindowEx = CreateWindowExA;
inline HWND CreateWindowA(LPCSTR c, LPCSTR n, DWORD s, int x, int y, int w, int h, HWND p, HMENU m, HINSTANCE i, LPVOID l) {
  return CreateWindowExA(0, c, n, s, x, y, w, h, p, m, i, l);
}
inline constexpr auto& CreateWindow = CreateWindowA;
BOOL EndDialog(HWND hDlg, INT_PTR nResult);
// The dialog units of hDlg's font (LOWORD x, HIWORD y), and of the system font.
LONG AfxGetDialogBaseUnits(HWND hDlg);
