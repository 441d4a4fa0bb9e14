// CFindReplaceDialog: a modeless dialog from a built-in template.
#include <cstring>
#include <map>

#include "ui/FindReplaceDialog.h"

IMPLEMENT_DYNAMIC(CFindReplaceDialog, CCommonDialog)

namespace {
enum { IDC_FINDWHAT = 0x480, IDC_REPLACEWITH = 0x481, IDC_WHOLEWORD = 0x410, IDC_MATCHCASE = 0x411,
       IDC_UP = 0x420, IDC_DOWN = 0x421, IDC_REPLACE = 0x400, IDC_REPLACEALL = 0x401 };
const DWORD kTab = WS_VISIBLE | WS_TABSTOP;
const AFX_DLGITEM kFindItems[] = {
    {"STATIC", 0xFFFF, "尋找目標(&N)：", 6, 9, 48, 8, WS_VISIBLE | SS_LEFT, 0},
    {"EDIT", IDC_FINDWHAT, "", 54, 7, 114, 13, kTab | WS_BORDER | WS_GROUP | ES_AUTOHSCROLL, 0},
    {"BUTTON", IDC_WHOLEWORD, "全字拼寫須相符(&W)", 6, 26, 100, 12, kTab | WS_GROUP | BS_AUTOCHECKBOX, 0},
    {"BUTTON", IDC_MATCHCASE, "大小寫須相符(&C)", 6, 42, 100, 12, kTab | BS_AUTOCHECKBOX, 0},
    // The two directions one above the other: side by side their captions
    // do not fit the group in the Chinese font.
    {"BUTTON", 0xFFFF, "方向", 107, 22, 61, 40, WS_VISIBLE | BS_GROUPBOX, 0},
    {"BUTTON", IDC_UP, "向上(&U)", 112, 33, 54, 12, kTab | WS_GROUP | BS_AUTORADIOBUTTON, 0},
    {"BUTTON", IDC_DOWN, "向下(&D)", 112, 47, 54, 12, WS_VISIBLE | BS_AUTORADIOBUTTON, 0},
    {"BUTTON", IDOK, "找下一個(&F)", 174, 5, 50, 14, kTab | WS_GROUP | BS_DEFPUSHBUTTON, 0},
    {"BUTTON", IDCANCEL, "取消", 174, 23, 50, 14, kTab | BS_PUSHBUTTON, 0},
};
const AFX_DLGTEMPLATE kFindTemplate = {0, 30, 73, 230, 68, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, "尋找",
                                       nullptr, 0, 0, FALSE, 0, kFindItems, int(std::size(kFindItems)), nullptr};
const AFX_DLGITEM kReplaceItems[] = {
    {"STATIC", 0xFFFF, "尋找目標(&N)：", 6, 9, 48, 8, WS_VISIBLE | SS_LEFT, 0},
    {"EDIT", IDC_FINDWHAT, "", 54, 7, 114, 13, kTab | WS_BORDER | WS_GROUP | ES_AUTOHSCROLL, 0},
    {"STATIC", 0xFFFF, "取代為(&P)：", 6, 26, 48, 8, WS_VISIBLE | SS_LEFT, 0},
    {"EDIT", IDC_REPLACEWITH, "", 54, 24, 114, 13, kTab | WS_BORDER | WS_GROUP | ES_AUTOHSCROLL, 0},
    {"BUTTON", IDC_WHOLEWORD, "全字拼寫須相符(&W)", 5, 46, 104, 12, kTab | WS_GROUP | BS_AUTOCHECKBOX, 0},
    {"BUTTON", IDC_MATCHCASE, "大小寫須相符(&C)", 5, 62, 104, 12, kTab | BS_AUTOCHECKBOX, 0},
    {"BUTTON", IDOK, "找下一個(&F)", 174, 4, 50, 14, kTab | WS_GROUP | BS_DEFPUSHBUTTON, 0},
    {"BUTTON", IDC_REPLACE, "取代(&R)", 174, 21, 50, 14, kTab | BS_PUSHBUTTON, 0},
    {"BUTTON", IDC_REPLACEALL, "全部取代(&A)", 174, 38, 50, 14, kTab | BS_PUSHBUTTON, 0},
    {"BUTTON", IDCANCEL, "取消", 174, 55, 50, 14, kTab | BS_PUSHBUTTON, 0},
};
const AFX_DLGTEMPLATE kReplaceTemplate = {0, 36, 44, 230, 94, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, "取代",
                                          nullptr, 0, 0, FALSE, 0, kReplaceItems, int(std::size(kReplaceItems)), nullptr};
// The dialogs alive, by the record they send.
std::map<FINDREPLACE*, CFindReplaceDialog*>& LiveFindDialogs() {
  static auto* map = new std::map<FINDREPLACE*, CFindReplaceDialog*>;
  return *map;
}
}  // namespace

BEGIN_MESSAGE_MAP(CFindReplaceDialog, CCommonDialog)
  ON_BN_CLICKED(IDC_REPLACE, OnReplace)
  ON_BN_CLICKED(IDC_REPLACEALL, OnReplaceAll)
  ON_EN_CHANGE(IDC_FINDWHAT, OnFindTextChange)
END_MESSAGE_MAP()

CFindReplaceDialog::CFindReplaceDialog() : CCommonDialog(nullptr) {
  m_fr.lStructSize = sizeof m_fr;
  m_fr.lpstrFindWhat = m_szFindWhat;
  m_fr.wFindWhatLen = WORD(sizeof m_szFindWhat);
  m_fr.lpstrReplaceWith = m_szReplaceWith;
  m_fr.wReplaceWithLen = WORD(sizeof m_szReplaceWith);
  LiveFindDialogs()[&m_fr] = this;
}

CFindReplaceDialog::~CFindReplaceDialog() { LiveFindDialogs().erase(&m_fr); }

BOOL CFindReplaceDialog::Create(BOOL bFindDialogOnly, LPCSTR findWhat, LPCSTR replaceWith, DWORD dwFlags, CWnd* pParentWnd) {
  m_bFindOnly = bFindDialogOnly;
  m_fr.Flags = dwFlags;
  if (findWhat) std::strncpy(m_szFindWhat, findWhat, sizeof m_szFindWhat - 1);
  if (replaceWith) std::strncpy(m_szReplaceWith, replaceWith, sizeof m_szReplaceWith - 1);
  if (!pParentWnd) pParentWnd = AfxGetMainWnd();
  m_pParentWnd = pParentWnd;
  m_fr.hwndOwner = pParentWnd ? pParentWnd->m_hWnd : nullptr;
  if (!CreateIndirect(bFindDialogOnly ? &kFindTemplate : &kReplaceTemplate, pParentWnd)) return FALSE;
  ShowWindow(SW_SHOW);
  return TRUE;
}

CFindReplaceDialog* CFindReplaceDialog::GetNotifier(LPARAM lParam) {
  auto it = LiveFindDialogs().find(reinterpret_cast<FINDREPLACE*>(lParam));
  return it == LiveFindDialogs().end() ? nullptr : it->second;
}

BOOL CFindReplaceDialog::OnInitDialog() {
  SetDlgItemText(IDC_FINDWHAT, m_szFindWhat);
  if (!m_bFindOnly) SetDlgItemText(IDC_REPLACEWITH, m_szReplaceWith);
  CheckDlgButton(IDC_MATCHCASE, (m_fr.Flags & FR_MATCHCASE) ? 1 : 0);
  CheckDlgButton(IDC_WHOLEWORD, (m_fr.Flags & FR_WHOLEWORD) ? 1 : 0);
  if (m_bFindOnly) CheckRadioButton(IDC_UP, IDC_DOWN, (m_fr.Flags & FR_DOWN) ? IDC_DOWN : IDC_UP);
  auto hide = [this](int id, DWORD hideFlag, DWORD noFlag) {
    if (CWnd* w = GetDlgItem(id)) {
      if (m_fr.Flags & hideFlag) w->ShowWindow(SW_HIDE);
      else if (m_fr.Flags & noFlag) w->EnableWindow(FALSE);
    }
  };
  hide(IDC_MATCHCASE, FR_HIDEMATCHCASE, FR_NOMATCHCASE);
  hide(IDC_WHOLEWORD, FR_HIDEWHOLEWORD, FR_NOWHOLEWORD);
  hide(IDC_UP, FR_HIDEUPDOWN, FR_NOUPDOWN);
  hide(IDC_DOWN, FR_HIDEUPDOWN, FR_NOUPDOWN);
  OnFindTextChange();
  return TRUE;
}

void CFindReplaceDialog::OnFindTextChange() {
  CString what;
  GetDlgItemText(IDC_FINDWHAT, what);
  for (int id : {int(IDOK), int(IDC_REPLACE), int(IDC_REPLACEALL)})
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(!what.IsEmpty());
}

void CFindReplaceDialog::Tell(DWORD flag) {
  CString what, with;
  GetDlgItemText(IDC_FINDWHAT, what);
  std::strncpy(m_szFindWhat, what, sizeof m_szFindWhat - 1);
  if (!m_bFindOnly) {
    GetDlgItemText(IDC_REPLACEWITH, with);
    std::strncpy(m_szReplaceWith, with, sizeof m_szReplaceWith - 1);
  }
  DWORD keep = m_fr.Flags & ~DWORD(FR_FINDNEXT | FR_REPLACE | FR_REPLACEALL | FR_DIALOGTERM | FR_MATCHCASE | FR_WHOLEWORD | FR_DOWN);
  m_fr.Flags = keep | flag;
  if (IsDlgButtonChecked(IDC_MATCHCASE)) m_fr.Flags |= FR_MATCHCASE;
  if (IsDlgButtonChecked(IDC_WHOLEWORD)) m_fr.Flags |= FR_WHOLEWORD;
  if (!m_bFindOnly || IsDlgButtonChecked(IDC_DOWN)) m_fr.Flags |= FR_DOWN;
  static const UINT msg = ::RegisterWindowMessageA(FINDMSGSTRING);
  if (m_fr.hwndOwner) ::SendMessage(m_fr.hwndOwner, msg, 0, reinterpret_cast<LPARAM>(&m_fr));
}

void CFindReplaceDialog::OnOK() { Tell(FR_FINDNEXT); }
void CFindReplaceDialog::OnReplace() { Tell(FR_REPLACE); }
void CFindReplaceDialog::OnReplaceAll() { Tell(FR_REPLACEALL); }
void CFindReplaceDialog::OnCancel() {
  Tell(FR_DIALOGTERM);
  if (m_hWnd) DestroyWindow();
}
void CFindReplaceDialog::PostNcDestroy() { delete this; }
