// CPropertySheet: a dialog that shows one of its pages (CPropertyPage) at a
// time, either under a tab control with OK, Cancel, Apply and Help, or as a
// wizard with Back, Next/Finish and Cancel. The sheet's window answers the
// PSM_* messages; its tab control ("SysTabControl32", PSM_GETTABCONTROL) is
// a real child window, and a program may subclass it: the sheet selects
// pages through TCM_SETCURSEL and shows whatever tab the control then has
// selected, and follows TCN_SELCHANGING/TCN_SELCHANGE from it. A modal
// sheet meets the modal responder as a dialog whose template is that of the
// page shown first; the scripted action receives that page.
#pragma once

#include <vector>

#include "ui/PropertyPage.h"
#include "ui/TabCtrl.h"

// ---- Property sheet header, messages and buttons ----
#define PSH_DEFAULT 0x00000000
#define PSH_PROPTITLE 0x00000001  // the caption reads "Properties for <caption>"
#define PSH_USEHICON 0x00000002
#define PSH_USEICONID 0x00000004
#define PSH_PROPSHEETPAGE 0x00000008
#define PSH_WIZARDHASFINISH 0x00000010  // wizards: Finish always shown beside Next
#define PSH_WIZARD 0x00000020
#define PSH_USEPSTARTPAGE 0x00000040
#define PSH_NOAPPLYNOW 0x00000080
#define PSH_USECALLBACK 0x00000100
#define PSH_HASHELP 0x00000200
#define PSH_MODELESS 0x00000400

struct PROPSHEETHEADER {
  DWORD dwSize;
  DWORD dwFlags;
  HWND hwndParent;
  HINSTANCE hInstance;
  HICON hIcon;
  LPCSTR pszCaption;
  UINT nPages;
  UINT nStartPage;
  LPCSTR pStartPage;
};
typedef PROPSHEETHEADER PROPSHEETHEADERA;
typedef PROPSHEETHEADER* LPPROPSHEETHEADER;

#define PSM_SETCURSEL (WM_USER + 101)          // wParam index, lParam HPROPSHEETPAGE (either)
#define PSM_REMOVEPAGE (WM_USER + 102)         // wParam index, lParam HPROPSHEETPAGE (either)
#define PSM_ADDPAGE (WM_USER + 103)            // lParam HPROPSHEETPAGE
#define PSM_CHANGED (WM_USER + 104)            // wParam the page's window
#define PSM_CANCELTOCLOSE (WM_USER + 107)
#define PSM_QUERYSIBLINGS (WM_USER + 108)
#define PSM_UNCHANGED (WM_USER + 109)          // wParam the page's window
#define PSM_APPLY (WM_USER + 110)
#define PSM_SETTITLE (WM_USER + 111)           // wParam 0 or PSH_PROPTITLE, lParam the text
#define PSM_SETWIZBUTTONS (WM_USER + 112)      // lParam PSWIZB_*
#define PSM_PRESSBUTTON (WM_USER + 113)        // wParam PSBTN_*
#define PSM_SETCURSELID (WM_USER + 114)        // lParam template id
#define PSM_SETFINISHTEXT (WM_USER + 115)      // lParam the text
#define PSM_GETTABCONTROL (WM_USER + 116)
#define PSM_ISDIALOGMESSAGE (WM_USER + 117)    // lParam MSG*
#define PSM_GETCURRENTPAGEHWND (WM_USER + 118)

#define PSWIZB_BACK 0x00000001
#define PSWIZB_NEXT 0x00000002
#define PSWIZB_FINISH 0x00000004
#define PSWIZB_DISABLEDFINISH 0x00000008

#define PSBTN_BACK 0
#define PSBTN_NEXT 1
#define PSBTN_FINISH 2
#define PSBTN_OK 3
#define PSBTN_APPLYNOW 4
#define PSBTN_CANCEL 5
#define PSBTN_HELP 6

// Control ids of the sheet's own windows.
#define AFX_IDC_TAB_CONTROL 0x3020
#define ID_APPLY_NOW 0x3021
#define ID_WIZBACK 0x3023
#define ID_WIZNEXT 0x3024
#define ID_WIZFINISH 0x3025
#define AFX_IDC_WIZ_SEPARATOR 0x3026

// The sheet as a window: the same messages as functions.
inline void PropSheet_Changed(HWND hDlg, HWND hPage) { ::SendMessage(hDlg, PSM_CHANGED, reinterpret_cast<WPARAM>(hPage), 0); }
inline void PropSheet_UnChanged(HWND hDlg, HWND hPage) { ::SendMessage(hDlg, PSM_UNCHANGED, reinterpret_cast<WPARAM>(hPage), 0); }
inline void PropSheet_SetWizButtons(HWND hDlg, DWORD dwFlags) { ::SendMessage(hDlg, PSM_SETWIZBUTTONS, 0, LPARAM(dwFlags)); }
inline void PropSheet_PressButton(HWND hDlg, int iButton) { ::SendMessage(hDlg, PSM_PRESSBUTTON, WPARAM(iButton), 0); }
inline HWND PropSheet_GetTabControl(HWND hDlg) { return reinterpret_cast<HWND>(::SendMessage(hDlg, PSM_GETTABCONTROL, 0, 0)); }
inline HWND PropSheet_GetCurrentPageHwnd(HWND hDlg) { return reinterpret_cast<HWND>(::SendMessage(hDlg, PSM_GETCURRENTPAGEHWND, 0, 0)); }
inline BOOL PropSheet_SetCurSel(HWND hDlg, HPROPSHEETPAGE hPage, int index) {
  return BOOL(::SendMessage(hDlg, PSM_SETCURSEL, WPARAM(index), reinterpret_cast<LPARAM>(hPage)));
}

class CPropertySheet : public CWnd {
  DECLARE_DYNAMIC(CPropertySheet)
public:
  CPropertySheet();
  explicit CPropertySheet(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
  explicit CPropertySheet(LPCSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
  ~CPropertySheet() override;
  void Construct(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
  void Construct(LPCSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);

  PROPSHEETHEADER m_psh;

  // Modal run: IDOK, IDCANCEL, ID_WIZFINISH (or what EndDialog was given);
  // -1 when the sheet could not be made (no pages, a page without template).
  virtual INT_PTR DoModal();
  // Modeless sheet; dwStyle -1: a visible captioned popup.
  using CWnd::Create;
  virtual BOOL Create(CWnd* pParentWnd = nullptr, DWORD dwStyle = DWORD(-1), DWORD dwExStyle = 0);
  // Runs once the sheet's window, its tab control and buttons exist; the
  // base shows the page selected first. Subclasses change controls here.
  virtual BOOL OnInitDialog();

  // Pages are not owned: the caller keeps them alive while the sheet is.
  void AddPage(CPropertyPage* pPage);
  void RemovePage(CPropertyPage* pPage);
  void RemovePage(int nPage);
  int GetPageCount() const;
  CPropertyPage* GetPage(int nPage) const;
  int GetPageIndex(CPropertyPage* pPage) const;
  CPropertyPage* GetActivePage() const;
  int GetActiveIndex() const;
  // Leaves the active page (which may refuse) for that one; TRUE when it
  // became the active page.
  BOOL SetActivePage(int nPage);
  BOOL SetActivePage(CPropertyPage* pPage);
  CTabCtrl* GetTabControl() const;
  void SetTitle(LPCSTR lpszText, UINT nStyle = 0);

  // Wizards.
  void SetWizardMode();
  BOOL IsWizard() const { return (m_psh.dwFlags & PSH_WIZARD) != 0; }
  void SetWizardButtons(DWORD dwFlags);
  void SetFinishText(LPCSTR lpszText);

  void PressButton(int nButton);
  void EndDialog(int nEndID);

  BOOL PreTranslateMessage(MSG* pMsg) override;

  CWnd* m_pParentWnd = nullptr;

protected:
  // After the Apply button applied every page (each took PSN_APPLY): the
  // owner of the sheet takes what the pages hold now. Not run for OK.
  virtual void OnApplied() {}
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  afx_msg LRESULT HandleInitDialog(WPARAM, LPARAM);
  void PostNcDestroy() override;

  BOOL m_bModal = FALSE;
  int m_nModalResult = -1;
  DECLARE_MESSAGE_MAP()

private:
  void CommonConstruct(CWnd* pParentWnd, UINT iSelectPage);
  BOOL CreateSheet(CWnd* pParentWnd, DWORD dwStyle, DWORD dwExStyle);
  void CreateControls();
  void Layout();
  RECT PageRect() const;
  LRESULT Notify(CPropertyPage* pPage, UINT code, LPARAM lParam = 0);
  // Makes nPage the page shown (created when needed); direction +1/-1 says
  // where to go on when the page refuses activation. Old page not asked.
  BOOL ShowPage(int nPage, int direction);
  // A change of page the user or the program asks for: the active page may
  // refuse to be left, the tab control may refuse or pick another tab.
  BOOL ChangePage(int nPage, int direction);
  BOOL Apply();
  void OnButton(UINT nID);
  void WizardStep(UINT code, int direction);
  void UpdateApply();
  BOOL HandleKey(MSG* pMsg);
  void FocusFirstPageControl();
  int IndexOfTemplate(UINT nIDTemplate) const;
  HWND Button(UINT nID) const;

  std::vector<CPropertyPage*> m_pages;
  CString m_strCaption;
  int m_nActive = -1;
  DWORD m_wizButtons = PSWIZB_BACK | PSWIZB_NEXT;
  HWND m_hTab = nullptr;
  mutable CTabCtrl m_tabWrapper;  // GetTabControl's object while no subclass holds the control
  QEventLoop* m_pLoop = nullptr;
  BOOL m_bInInit = FALSE;
};
