// CView printing: the print job's steps as the framework runs them (prepare,
// begin, each page between StartPage and EndPage, end) over a printer DC.
#include <algorithm>
#include <memory>
#include <vector>

#include "afx/MsgBox.h"
#include "afx/WinApp.h"
#include "ui/ControlBar.h"
#include "ui/DC.h"
#include "ui/Document.h"
#include "ui/FrameWnd.h"
#include "ui/PreviewView.h"
#include "ui/PrintDialog.h"
#include "ui/PrintInfo.h"
#include "ui/PrintingDialog.h"
#include "ui/View.h"
#include "ui/WndState.h"

// Qt last: its keyword macros would break the headers above.
#include <QDir>
#include <QFileInfo>

void CView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
  // A document of unknown length prints one page unless the view says more.
  if (pDC && pInfo && pDC->IsPrinting() && pInfo->GetMaxPage() == 0xFFFF)
    pInfo->m_bContinuePrinting = pInfo->m_nCurPage == 1;
}

BOOL CView::OnPreparePrinting(CPrintInfo* pInfo) { return DoPreparePrinting(pInfo); }

void CView::OnPrint(CDC* pDC, CPrintInfo*) { OnDraw(pDC); }

namespace {

// Where this run's last PDF went: the next one is proposed beside it.
CString& LastPdfFolder() {
  static CString folder;
  return folder;
}

// A PDF file named after the document, in the folder of the last one (the
// home folder at first), so that prints of different forms do not take
// one name; characters no file name takes become "_".
CString ProposedPdfFile(const CString& title) {
  QString name = AfxQString(title).trimmed();
  for (const char* suffix : {".vyr", ".fse"})
    if (name.endsWith(QLatin1String(suffix), Qt::CaseInsensitive)) name.chop(4);
  for (QChar& ch : name)
    if (ch.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(ch)) ch = QLatin1Char('_');
  name = name.trimmed();
  if (name.isEmpty() || name.startsWith(QLatin1Char('.'))) name.prepend(QStringLiteral("form"));
  const QString folder = LastPdfFolder().IsEmpty() ? QDir::homePath() : AfxQString(LastPdfFolder());
  return AfxCString(QDir(folder).filePath(name + QStringLiteral(".pdf")));
}

}  // namespace

BOOL CView::DoPreparePrinting(CPrintInfo* pInfo) {
  CWinApp* app = AfxGetApp();
  CPrintDialog* pd = pInfo->m_pPD;
  pd->m_pd.Flags |= PD_RETURNDC;
  if (pInfo->m_bPreview || pInfo->m_bDirect) {
    if (app) {
      pd->SetDeviceName(app->m_strPrinterDevice);
      pd->SetOrientation(app->m_nPrinterOrientation);
      pd->SetPaper(app->m_nPrinterPaper);
    }
    if (pd->m_pd.hDC) ::DeleteDC(pd->m_pd.hDC);
    pd->m_pd.hDC = pd->CreatePrinterDC();
    if (pd->m_pd.hDC || pInfo->m_bPreview) return TRUE;  // preview shows a default page
    AfxMessageBox(CPrintDialog::NoPrinterText(), MB_ICONEXCLAMATION | MB_OK);
    return FALSE;
  }
  // The box offers the whole document unless the view narrowed it.
  pd->m_pd.nFromPage = WORD(pInfo->GetMinPage());
  pd->m_pd.nToPage = WORD(pInfo->GetMaxPage());
  pd->SetProposedFile(ProposedPdfFile(m_pDocument ? m_pDocument->GetTitle() : CString()));
  INT_PTR r = app ? app->DoPrintDialog(pd) : pd->DoModal();
  if (r == IDOK && !pd->GetOutputFile().IsEmpty())
    LastPdfFolder() = AfxCString(QFileInfo(AfxQString(pd->GetOutputFile())).absolutePath());
  return r == IDOK && pd->m_pd.hDC != nullptr;
}

namespace {
// Whether the command being handled came as ID_FILE_PRINT_DIRECT: the
// command reaches the view through its frames, so look at theirs too.
bool IsDirectPrint(CWnd* wnd) {
  for (; wnd; wnd = wnd->GetParent()) {
    const MSG* msg = wnd->GetCurrentMessage();
    if (msg && msg->message == WM_COMMAND) return LOWORD(msg->wParam) == ID_FILE_PRINT_DIRECT;
  }
  return false;
}
}  // namespace

void CView::OnFilePrint() {
  CPrintInfo info;
  info.m_bDirect = IsDirectPrint(this);
  if (!OnPreparePrinting(&info)) return;
  HDC hdc = info.m_pPD->m_pd.hDC;
  if (!hdc) return;
  CDC dc;
  dc.Attach(hdc);
  dc.m_bPrinting = TRUE;

  OnBeginPrinting(&dc, &info);
  CString title = m_pDocument ? m_pDocument->GetTitle() : CString();
  DOCINFO di{};
  di.cbSize = sizeof di;
  di.lpszDocName = title;
  info.m_nJobNumber = UINT(std::max(dc.StartDoc(&di), 0));
  if (info.m_nJobNumber == 0) {
    OnEndPrinting(&dc, &info);
    dc.Detach();
    // Named with the reason where one is known: the box that chose it is gone.
    const CString file = info.m_pPD->GetOutputFile();
    CString why = AfxGetDocProblem(hdc);
    if (why.IsEmpty() && !file.IsEmpty()) why = CPrintDialog::PdfFileProblem(file);
    CString text;
    if (!why.IsEmpty()) text.Format("無法開始列印至 %s：%s", file.GetString(), why.GetString());
    else text.Format("無法開始列印至 %s。", (file.IsEmpty() ? info.m_pPD->GetDeviceName() : file).GetString());
    AfxMessageBox(text, MB_ICONEXCLAMATION | MB_OK);
    return;
  }
  UINT from = info.GetMinPage(), to = info.GetMaxPage();
  if (info.m_pPD->m_pd.Flags & PD_PAGENUMS) {
    from = std::max(from, info.GetFromPage());
    to = std::min(to, info.GetToPage());
  }
  // The printing box stands while the pages go out; the program's windows
  // take no input meanwhile, except its Cancel.
  CWnd* top = GetTopLevelParent();
  const bool reenable = top && top->IsWindowEnabled();
  if (reenable) top->EnableWindow(FALSE);
  CString printer = info.m_pPD->GetOutputFile();
  if (printer.IsEmpty()) printer = info.m_pPD->GetDeviceName();
  CPrintingDialog box(top ? top : this);
  box.Begin(title, printer);
  bool failed = false, cancelled = false;
  // Each copy whole before the next: the pages come out collated, on a
  // printer as in a PDF file.
  const int copies = std::clamp(info.m_pPD->GetCopies(), 1, 9999);
  for (int copy = 0; copy < copies && !failed && !cancelled; ++copy) {
    info.m_bContinuePrinting = TRUE;
    for (info.m_nCurPage = from; info.m_nCurPage <= to; ++info.m_nCurPage) {
      OnPrepareDC(&dc, &info);
      if (!info.m_bContinuePrinting) break;
      box.SetPage(info.m_nCurPage);
      if (!box.PumpAndContinue()) { cancelled = true; break; }
      info.m_rectDraw.SetRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
      dc.DPtoLP(&info.m_rectDraw);
      if (dc.StartPage() == SP_ERROR) { failed = true; break; }
      OnPrint(&dc, &info);
      if (dc.EndPage() == SP_ERROR) { failed = true; break; }
      if (!box.PumpAndContinue()) { cancelled = true; break; }
      if (info.m_nCurPage == 0xFFFF) break;
    }
  }
  if (failed || cancelled) dc.AbortDoc();
  else failed = dc.EndDoc() == SP_ERROR;
  OnEndPrinting(&dc, &info);
  dc.Detach();  // the print dialog deletes it
  if (reenable && top->m_hWnd) top->EnableWindow(TRUE);
  if (box.m_hWnd) box.DestroyWindow();
  if (failed) {
    // What went wrong where: a PDF that could not be written whole is not
    // left behind, and the user is told which file and why.
    const CString why = AfxGetDocProblem(hdc);
    CString text = "列印失敗。";
    if (!why.IsEmpty()) text.Format("無法列印至 %s：%s", printer.GetString(), why.GetString());
    AfxMessageBox(text, MB_ICONEXCLAMATION | MB_OK);
  }
}

void CView::OnFilePrintPreview() { DoPrintPreview(0, this, nullptr, nullptr); }

BOOL CView::DoPrintPreview(UINT, CView* pPrintView, CRuntimeClass* pPreviewViewClass, void*) {
  CFrameWnd* frame = GetParentFrame();
  if (!frame || !pPrintView) return FALSE;
  auto info = std::make_unique<CPrintInfo>();
  info->m_bPreview = TRUE;
  if (!pPrintView->OnPreparePrinting(info.get())) return FALSE;
  CRuntimeClass* cls = pPreviewViewClass ? pPreviewViewClass : RUNTIME_CLASS(CPreviewView);
  auto* preview = dynamic_cast<CPreviewView*>(cls->CreateObject());
  if (!preview) return FALSE;
  preview->m_pFrame = frame;
  preview->m_pPrintView = pPrintView;
  preview->m_pOrigView = this;
  preview->m_hOrigView = m_hWnd;
  // The printer's page when there is a printer, else a PDF file's sheet.
  HDC printer = info->m_pPD->m_pd.hDC;
  preview->m_pPreviewDC = new CDC;
  if (printer && AfxGetPrinterPage(printer, &preview->m_page)) {
    preview->m_pPreviewDC->Attach(printer);
  } else {
    const CWinApp* app = AfxGetApp();
    preview->m_page = app ? AfxDefaultPrinterPage(app->m_nPrinterOrientation, app->m_nPrinterPaper)
                          : AfxDefaultPrinterPage();
    preview->m_pPreviewDC->Attach(AfxCreatePreviewDC(nullptr, preview->m_page));
    preview->m_ownsPreviewHdc = true;
  }
  preview->m_pPreviewDC->m_bPrinting = TRUE;
  preview->m_pPreviewInfo = info.release();

  // The frame shows the preview alone: its toolbars go, the status bar stays.
  std::vector<CControlBar*> hidden;
  for (CWnd* child = frame->GetTopWindow(); child; child = child->GetNextWindow()) {
    auto* bar = dynamic_cast<CControlBar*>(child);
    if (bar && bar->IsWindowVisible() && bar->GetDlgCtrlID() != AFX_IDW_STATUS_BAR) hidden.push_back(bar);
  }
  for (CControlBar* bar : hidden) frame->ShowControlBar(bar, FALSE, FALSE);
  preview->m_hiddenBars = hidden;
  ShowWindow(SW_HIDE);
  SetDlgCtrlID(AFX_IDW_PANE_LAST);
  // The preview shows this view's document: the frame's active document
  // stays the same, and what asks about it (closing, the program's end)
  // still finds it.
  CCreateContext context;
  context.m_pCurrentFrame = frame;
  context.m_pCurrentDoc = GetDocument();
  if (!preview->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), frame, AFX_IDW_PANE_FIRST,
                       &context)) {
    // A view that fails to create deletes itself (PostNcDestroy).
    for (CControlBar* bar : hidden) frame->ShowControlBar(bar, TRUE, FALSE);
    SetDlgCtrlID(AFX_IDW_PANE_FIRST);
    ShowWindow(SW_SHOW);
    return FALSE;
  }
  pPrintView->OnBeginPrinting(preview->m_pPreviewDC, preview->m_pPreviewInfo);
  frame->SetActiveView(preview);
  frame->RecalcLayout();
  preview->SetCurrentPage(preview->m_pPreviewInfo->GetMinPage(), TRUE);
  return TRUE;
}

void CView::OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT, CPreviewView* pView) {
  if (pView && pView->m_pPrintView) pView->m_pPrintView->OnEndPrinting(pDC, pInfo);
  if (pView) pView->EndPreviewMode();
}
