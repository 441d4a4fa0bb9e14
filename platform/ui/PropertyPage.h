// CPropertyPage: one page of a property sheet or wizard. A page is a dialog
// made from its template, created as a child of the sheet the first time it
// is shown and kept until the sheet closes. The sheet talks to its pages with
// WM_NOTIFY (PSN_*), which the page turns into the virtual functions below,
// so a program may send those notifications too (PSN_KILLACTIVE asks a page
// whether it may be left). Also the page notifications, their answers and
// the page record (PROPSHEETPAGE).
#pragma once

#include "ui/Dialog.h"

// ---- Pages of property sheets ----
#define PSP_DEFAULT 0x00000000
#define PSP_DLGINDIRECT 0x00000001  // pResource is the template
#define PSP_USEHICON 0x00000002
#define PSP_USEICONID 0x00000004
#define PSP_USETITLE 0x00000008     // pszTitle names the tab instead of the template's caption
#define PSP_RTLREADING 0x00000010
#define PSP_HASHELP 0x00000020

struct _PSP;
typedef _PSP* HPROPSHEETPAGE;

struct PROPSHEETPAGE {
  DWORD dwSize;
  DWORD dwFlags;
  HINSTANCE hInstance;
  LPCSTR pszTemplate;               // MAKEINTRESOURCE(template id)
  const AFX_DLGTEMPLATE* pResource;  // with PSP_DLGINDIRECT
  HICON hIcon;
  LPCSTR pszTitle;                  // with PSP_USETITLE
  LPARAM lParam;
};
typedef PROPSHEETPAGE PROPSHEETPAGEA;
typedef PROPSHEETPAGE* LPPROPSHEETPAGE;
typedef const PROPSHEETPAGE* LPCPROPSHEETPAGE;

// Notifications a sheet sends its pages (hwndFrom: the sheet).
#define PSN_FIRST (0U - 200U)
#define PSN_LAST (0U - 299U)
#define PSN_SETACTIVE (PSN_FIRST - 0)    // 0 accepts, -1 skips the page, or the template id of another page
#define PSN_KILLACTIVE (PSN_FIRST - 1)   // TRUE keeps the page
#define PSN_APPLY (PSN_FIRST - 2)        // PSNRET_*
#define PSN_RESET (PSN_FIRST - 3)
#define PSN_HELP (PSN_FIRST - 5)
#define PSN_WIZBACK (PSN_FIRST - 6)      // 0 the previous page, -1 stays, or a template id
#define PSN_WIZNEXT (PSN_FIRST - 7)      // 0 the next page, -1 stays, or a template id
#define PSN_WIZFINISH (PSN_FIRST - 8)    // TRUE keeps the wizard open
#define PSN_QUERYCANCEL (PSN_FIRST - 9)  // TRUE keeps the sheet open
#define PSNRET_NOERROR 0
#define PSNRET_INVALID 1                 // the refusing page becomes the active page
#define PSNRET_INVALID_NOCHANGEPAGE 2    // the active page stays

struct PSHNOTIFY {
  NMHDR hdr;
  LPARAM lParam;
};
typedef PSHNOTIFY* LPPSHNOTIFY;

class CPropertySheet;

class CPropertyPage : public CDialog {
  DECLARE_DYNAMIC(CPropertyPage)
public:
  CPropertyPage();
  explicit CPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0);
  explicit CPropertyPage(LPCSTR lpszTemplateName, UINT nIDCaption = 0);
  ~CPropertyPage() override;
  void Construct(UINT nIDTemplate, UINT nIDCaption = 0);
  void Construct(LPCSTR lpszTemplateName, UINT nIDCaption = 0);

  PROPSHEETPAGE m_psp;

  // Marks the page changed (the sheet's Apply button is enabled while any
  // page is) or unchanged.
  void SetModified(BOOL bChanged = TRUE);
  // Changes that cannot be undone were made: OK reads "Close" and Cancel is
  // disabled.
  void CancelToClose();
  // Sends PSM_QUERYSIBLINGS to the other pages; the first non-zero answer.
  LRESULT QuerySiblings(WPARAM wParam, LPARAM lParam);

  // Called through the sheet's notifications.
  virtual BOOL OnSetActive();     // default: data to the controls again (after the first time)
  virtual BOOL OnKillActive();    // default: UpdateData(TRUE); FALSE keeps the page
  virtual BOOL OnApply();         // default: OnOK(), TRUE
  virtual void OnReset();         // default: OnCancel()
  virtual BOOL OnQueryCancel();   // default: TRUE (the sheet may be cancelled)
  virtual LRESULT OnWizardBack();  // 0 previous page, -1 stay, or a template id
  virtual LRESULT OnWizardNext();  // 0 next page, -1 stay, or a template id
  virtual BOOL OnWizardFinish();  // TRUE lets the wizard finish
  // A page's OK and Cancel do not end anything: the sheet decides.
  void OnOK() override;
  void OnCancel() override;

  BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

  CString m_strCaption;
  BOOL m_bFirstSetActive = TRUE;

private:
  friend class CPropertySheet;
  void CommonConstruct(LPCSTR lpszTemplateName, UINT nIDCaption);
  // The template the page is made from (null when there is none).
  const AFX_DLGTEMPLATE* PageTemplate() const;
  // What the page's tab shows.
  CString TabText() const;
  // Creates the page's window as a hidden child of pSheet.
  BOOL CreatePage(CWnd* pSheet);

  AFX_DLGTEMPLATE m_childTemplate{};
  BOOL m_bModified = FALSE;
};
