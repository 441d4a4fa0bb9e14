// CPrintingDialog: the box that stands while a view prints. It names the
// document, the printer (or the PDF file) and the page being printed, and
// its Cancel button stops the job: CView::OnFilePrint runs the window
// layer's messages between pages (the box's among them, with the frame
// disabled meanwhile) and abandons the document when the user cancelled,
// leaving no partial file behind.
#pragma once

#include "ui/Dialog.h"

class CPrintingDialog : public CDialog {
public:
  explicit CPrintingDialog(CWnd* pParent);
  ~CPrintingDialog() override;
  CPrintingDialog(const CPrintingDialog&) = delete;
  CPrintingDialog& operator=(const CPrintingDialog&) = delete;

  // Shows the box (modeless) with the document's and the printer's names.
  BOOL Begin(const CString& strDocument, const CString& strPrinter);
  void SetPage(UINT nPage);
  // Runs the messages that are due; FALSE once the user has cancelled.
  BOOL PumpAndContinue();
  BOOL IsCancelled() const { return m_bCancelled; }

  // The box of the job that prints now, or null (tests press its Cancel).
  static CPrintingDialog* Active();

  void OnCancel() override;
  BOOL OnInitDialog() override;

  enum : UINT { kTemplate = 30726, kDocument = 30727, kPrinter = 30728, kPage = 30729 };

private:
  BOOL m_bCancelled = FALSE;
  CPrintingDialog* m_pPrevious = nullptr;
};
