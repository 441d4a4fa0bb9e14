// The printing box and its template.
#include "ui/PrintingDialog.h"

#include <QWidget>

#include <iterator>

#include "ui/MsgCrackers.h"

namespace {

// Head of a chain of shown boxes, linked through m_pPrevious. Begin pushes a box once its window
// exists and the destructor pops it, so when a nested job ends Active() gives the outer job's box
// again.
CPrintingDialog* g_activePrinting = nullptr;

const AFX_DLGITEM kPrintingItems[] = {
    {"STATIC", 0xFFFF, "正在列印", 8, 8, 60, 8, SS_LEFT | WS_VISIBLE, 0},
    {"STATIC", CPrintingDialog::kDocument, "", 70, 8, 126, 8, SS_LEFT | SS_NOPREFIX | WS_VISIBLE, 0},
    {"STATIC", 0xFFFF, "印表機：", 8, 20, 60, 8, SS_LEFT | WS_VISIBLE, 0},
    {"STATIC", CPrintingDialog::kPrinter, "", 70, 20, 126, 8, SS_LEFT | SS_NOPREFIX | WS_VISIBLE, 0},
    {"STATIC", CPrintingDialog::kPage, "", 8, 34, 188, 8, SS_CENTER | SS_NOPREFIX | WS_VISIBLE, 0},
    {"BUTTON", IDCANCEL, "取消", 77, 50, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
};

const AFX_DLGTEMPLATE kPrintingTemplate = {CPrintingDialog::kTemplate,
                                           0,
                                           0,
                                           204,
                                           70,
                                           DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT,
                                           0,
                                           "列印",
                                           "新細明體",
                                           9,
                                           FW_NORMAL,
                                           FALSE,
                                           CHINESEBIG5_CHARSET,
                                           kPrintingItems,
                                           int(std::size(kPrintingItems)),
                                           nullptr};

}  // namespace

// The function-local static registers the template once, with the first box constructed. Begin
// creates the window by template id, so the registration has to come before it.
CPrintingDialog::CPrintingDialog(CWnd* pParent) : CDialog(CPrintingDialog::kTemplate, pParent) {
  static const bool registered = (AfxRegisterDialogTemplate(&kPrintingTemplate), true);
  (void)registered;
}

// The chain is restored before the window goes, so Active() no longer gives this box while it is
// being destroyed.
CPrintingDialog::~CPrintingDialog() {
  if (g_activePrinting == this) g_activePrinting = m_pPrevious;
  if (m_hWnd) DestroyWindow();
}

CPrintingDialog* CPrintingDialog::Active() { return g_activePrinting; }

// If the window cannot be created, FALSE is returned before the chain is touched and Active() is
// unchanged.
BOOL CPrintingDialog::Begin(const CString& strDocument, const CString& strPrinter) {
  if (!Create(kTemplate, m_pParentWnd)) return FALSE;
  // The owner is disabled while the job runs; Qt carries that down to the
  // windows it holds, so the box takes its input back.
  if (GetQWidget()) GetQWidget()->window()->setEnabled(true);
  SetDlgItemText(kDocument, strDocument);
  SetDlgItemText(kPrinter, strPrinter);
  ShowWindow(SW_SHOW);
  // Paints the box now, without waiting for the message loop to get round to it.
  UpdateWindow();
  m_pPrevious = g_activePrinting;
  g_activePrinting = this;
  return TRUE;
}

BOOL CPrintingDialog::OnInitDialog() {
  // The base call comes first so that the dialog's own initialisation is done before the box is
  // moved.
  CDialog::OnInitDialog();
  // A box that stands over the document while it prints.
  CenterWindow();
  return TRUE;
}

// Updates only the page line and repaints it at once, so the number shows even if no messages run
// until the page is drawn.
void CPrintingDialog::SetPage(UINT nPage) {
  CString strPage;
  strPage.Format("第 %u 頁", nPage);
  SetDlgItemText(kPage, strPage);
  if (CWnd* pPage = GetDlgItem(kPage)) pPage->UpdateWindow();
}

// Messages run before the flag is read, so a Cancel click waiting in the queue stops the job in
// this call and not one page later.
BOOL CPrintingDialog::PumpAndContinue() {
  AfxPumpMessages();
  return !m_bCancelled;
}

void CPrintingDialog::OnCancel() {
  // The job ends at the next page; the box goes with it.
  m_bCancelled = TRUE;
  // The base OnCancel is not called, so the window stays up until its owner destroys it. The
  // disabled button shows that the request was taken and prevents a second press.
  if (CWnd* pCancel = GetDlgItem(IDCANCEL)) pCancel->EnableWindow(FALSE);
}
