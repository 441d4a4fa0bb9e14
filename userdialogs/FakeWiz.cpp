// The stand-alone object list sheet.
#include "userdialogs/FakeWiz.h"

#include "userdialogs/ObjectListPage.h"

// Shows a single object list page as a sheet of its own; AddObjectListPage has to be called before
// the sheet is shown.
IMPLEMENT_DYNAMIC(CFakeWiz, CPropertySheet)

CFakeWiz::CFakeWiz(LPCSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(pszCaption, pParentWnd, iSelectPage), m_pObjectListPage(new CObjectListPage) {}

CFakeWiz::~CFakeWiz() {
  // The window goes first, while the page object that serves the page's window still exists.
  if (m_hWnd) DestroyWindow();
  delete m_pObjectListPage;
}

void CFakeWiz::AddObjectListPage() {
  AddPage(m_pObjectListPage);
  SetWizardMode();
}

BOOL CFakeWiz::OnInitDialog() {
  CPropertySheet::OnInitDialog();
  for (const UINT nID : {UINT(ID_WIZBACK), UINT(ID_WIZNEXT), UINT(ID_WIZFINISH), UINT(IDCANCEL), UINT(IDHELP)})
    if (CWnd* pButton = GetDlgItem(int(nID))) pButton->ShowWindow(SW_HIDE);
  CObjectListPage* pPage = m_pObjectListPage;
  if (pPage->m_editOwner.m_hWnd) {
    pPage->m_editOwner.SetSel(0, -1);
    pPage->m_editOwner.SetFocus();
  }
  SetTitle("Object list");
  pPage->UpdateData(FALSE);
  // FALSE tells the dialog manager to leave the focus just set.
  return FALSE;
}
