// Property pages: the page made a child of its sheet from its template, and
// the sheet's notifications turned into the page's virtual functions.
#include <QtGlobal>

#include <cstring>

#include "ui/PropertyPage.h"
#include "ui/PropertySheet.h"

// Turns a dialog template into a page hosted by a property sheet. Construction records the
// template and caption in m_psp, CreatePage later builds the child window from an adjusted copy,
// and OnNotify translates the sheet's PSN_ codes into virtual calls whose results decide whether
// the sheet may go on. In the other direction, SetModified, CancelToClose and QuerySiblings send
// PSM_ messages to the parent, and only while the page has a window.
IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)

CPropertyPage::CPropertyPage() { CommonConstruct(nullptr, 0); }
CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption) { Construct(nIDTemplate, nIDCaption); }
CPropertyPage::CPropertyPage(LPCSTR lpszTemplateName, UINT nIDCaption) { Construct(lpszTemplateName, nIDCaption); }
CPropertyPage::~CPropertyPage() = default;

void CPropertyPage::Construct(UINT nIDTemplate, UINT nIDCaption) {
  CommonConstruct(MAKEINTRESOURCE(nIDTemplate), nIDCaption);
}
void CPropertyPage::Construct(LPCSTR lpszTemplateName, UINT nIDCaption) { CommonConstruct(lpszTemplateName, nIDCaption); }

// The shared end of the constructors and Construct. m_psp is zeroed first, so fields not set here
// read as null or 0.
void CPropertyPage::CommonConstruct(LPCSTR lpszTemplateName, UINT nIDCaption) {
  std::memset(&m_psp, 0, sizeof m_psp);
  m_psp.dwSize = sizeof m_psp;
  m_psp.dwFlags = PSP_DEFAULT;
  m_psp.pszTemplate = lpszTemplateName;
  m_lpszTemplateName = lpszTemplateName;
  // A numeric id travels as a pointer value and is recovered here; a real string name gives 0. The
  // help id starts out the same.
  m_nIDTemplate = lpszTemplateName && IS_INTRESOURCE(lpszTemplateName)
                      ? UINT(reinterpret_cast<uintptr_t>(lpszTemplateName))
                      : 0;
  m_nIDHelp = m_nIDTemplate;
  if (nIDCaption && m_strCaption.LoadString(nIDCaption)) {
    // The title points into m_strCaption's text, so changing that string later can leave this
    // pointer stale.
    m_psp.pszTitle = m_strCaption;
    m_psp.dwFlags |= PSP_USETITLE;
  }
}

// An in-memory template wins, then the name in m_psp, which a caller may have changed since
// construction, then the constructor's id. Lookup is by number only, so a page known just by a
// string name gets null.
const AFX_DLGTEMPLATE* CPropertyPage::PageTemplate() const {
  if ((m_psp.dwFlags & PSP_DLGINDIRECT) && m_psp.pResource) return m_psp.pResource;
  LPCSTR name = m_psp.pszTemplate ? m_psp.pszTemplate : m_lpszTemplateName;
  UINT id = name && IS_INTRESOURCE(name) ? UINT(reinterpret_cast<uintptr_t>(name)) : m_nIDTemplate;
  return id ? AfxFindDialogTemplate(id) : nullptr;
}

// An explicit title wins over the template's caption; with neither, the tab text is empty.
CString CPropertyPage::TabText() const {
  if ((m_psp.dwFlags & PSP_USETITLE) && m_psp.pszTitle) return m_psp.pszTitle;
  const AFX_DLGTEMPLATE* t = PageTemplate();
  return t && t->lpszCaption ? CString(t->lpszCaption) : CString();
}

BOOL CPropertyPage::CreatePage(CWnd* pSheet) {
  const AFX_DLGTEMPLATE* t = PageTemplate();
  if (!t) {
    qWarning("CPropertyPage: no dialog template %u", m_nIDTemplate);
    return FALSE;
  }
  // The template describes a dialog of its own; in a sheet it is a hidden
  // child that takes part in the sheet's keyboard navigation.
  m_childTemplate = *t;
  m_childTemplate.x = 0;
  m_childTemplate.y = 0;
  // The popup, caption and border styles are stripped because WS_CHILD cannot go with WS_POPUP and
  // the sheet supplies the frame. Without WS_VISIBLE the page stays hidden until it is shown.
  m_childTemplate.dwStyle = (t->dwStyle & ~DWORD(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_BORDER |
                                                  WS_VISIBLE | WS_DISABLED | DS_MODALFRAME | DS_CENTER)) |
                            WS_CHILD | DS_CONTROL;
  m_childTemplate.dwExStyle = (t->dwExStyle & ~DWORD(WS_EX_CLIENTEDGE)) | WS_EX_CONTROLPARENT;
  // Both flags are reset before the window is made, so a page created again starts as new and
  // changes made during its initialisation are not wiped afterwards.
  m_bFirstSetActive = TRUE;
  m_bModified = FALSE;
  // The adjusted copy is a member, not a local, so it outlives this call.
  return CreateIndirect(&m_childTemplate, pSheet);
}

// The flag is kept even without a window, but the sheet is told only when there is one.
void CPropertyPage::SetModified(BOOL bChanged) {
  m_bModified = bChanged;
  if (!m_hWnd) return;
  if (CWnd* sheet = GetParent())
    sheet->SendMessage(bChanged ? PSM_CHANGED : PSM_UNCHANGED, reinterpret_cast<WPARAM>(m_hWnd));
}

void CPropertyPage::CancelToClose() {
  if (CWnd* sheet = m_hWnd ? GetParent() : nullptr) sheet->SendMessage(PSM_CANCELTOCLOSE);
}

LRESULT CPropertyPage::QuerySiblings(WPARAM wParam, LPARAM lParam) {
  CWnd* sheet = m_hWnd ? GetParent() : nullptr;
  return sheet ? sheet->SendMessage(PSM_QUERYSIBLINGS, wParam, lParam) : 0;
}

BOOL CPropertyPage::OnSetActive() {
  // The first activation follows OnInitDialog, which already showed the data.
  if (m_bFirstSetActive) {
    m_bFirstSetActive = FALSE;
    return TRUE;
  }
  // On later visits the controls are refilled from the members, which other pages may have changed
  // meanwhile.
  return UpdateData(FALSE);
}
// UpdateData fails when a field does not validate, and that FALSE keeps the user on this page.
BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }
BOOL CPropertyPage::OnApply() {
  OnOK();
  return TRUE;
}
void CPropertyPage::OnReset() { OnCancel(); }
BOOL CPropertyPage::OnQueryCancel() { return TRUE; }
LRESULT CPropertyPage::OnWizardBack() { return 0; }
LRESULT CPropertyPage::OnWizardNext() { return 0; }
BOOL CPropertyPage::OnWizardFinish() { return TRUE; }
void CPropertyPage::OnOK() {}
void CPropertyPage::OnCancel() {}

// FALSE means the message was not consumed here, which leaves it to the sheet. A page used outside
// a sheet keeps normal dialog keys.
BOOL CPropertyPage::PreTranslateMessage(MSG* pMsg) {
  // Inside a sheet the sheet runs the keyboard for the page and itself.
  if (m_hWnd && dynamic_cast<CPropertySheet*>(CWnd::FromHandlePermanent(::GetParent(m_hWnd)))) return FALSE;
  return CDialog::PreTranslateMessage(pMsg);
}

// The virtual functions return TRUE for "go on", but most codes expect 0 for that, so the results
// are inverted: OnKillActive returning FALSE becomes TRUE, which stops the page change. The wizard
// Back and Next results pass through unchanged, where 0 allows the move.
BOOL CPropertyPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  auto* hdr = reinterpret_cast<NMHDR*>(lParam);
  if (!hdr) return FALSE;
  switch (hdr->code) {
    case PSN_SETACTIVE: *pResult = OnSetActive() ? 0 : -1; return TRUE;
    case PSN_KILLACTIVE: *pResult = OnKillActive() ? FALSE : TRUE; return TRUE;
    // A refused apply is reported as PSNRET_INVALID, not as a plain TRUE or FALSE.
    case PSN_APPLY: *pResult = OnApply() ? PSNRET_NOERROR : PSNRET_INVALID; return TRUE;
    case PSN_RESET: OnReset(); *pResult = 0; return TRUE;
    case PSN_QUERYCANCEL: *pResult = OnQueryCancel() ? FALSE : TRUE; return TRUE;
    case PSN_WIZBACK: *pResult = OnWizardBack(); return TRUE;
    case PSN_WIZNEXT: *pResult = OnWizardNext(); return TRUE;
    case PSN_WIZFINISH: *pResult = OnWizardFinish() ? FALSE : TRUE; return TRUE;
    default: return CDialog::OnNotify(wParam, lParam, pResult);
  }
}
