// CPrintDialog: the print and print-setup boxes over the system's printers
// (Qt Print Support). The box lists the printers with the default one
// selected; print setup also picks the paper and orientation (a PDF
// file's too), the print box the
// copies and the pages. The print box also offers a PDF file in place of a
// printer (the only choice when no printer is installed). Print setup with
// no printer installed still opens, says so, and can only be cancelled
// (CommDlgExtendedError gives PDERR_NODEFAULTPRN). Under the modal responder the request's kind is
// "print" or "print-setup" and its `chosen` lists the printers offered, the
// default first; the answer leaves the printer picked first, or a path
// ending in ".pdf" to print to that file as PDF, which needs no printer.
// A PDF file that exists is replaced only once the user says so, and one
// that cannot be written is refused naming the file and the reason, while
// the choice can still be changed.
// With PD_RETURNDC the box leaves a DC for the choice in m_pd.hDC; the box
// deletes it unless the caller took it (set m_pd.hDC to null).
#pragma once

#include "ui/CommonDialog.h"

#define PD_ALLPAGES 0x00000000
#define PD_SELECTION 0x00000001
#define PD_PAGENUMS 0x00000002
#define PD_NOSELECTION 0x00000004
#define PD_NOPAGENUMS 0x00000008
#define PD_COLLATE 0x00000010
#define PD_PRINTSETUP 0x00000040
#define PD_PRINTTOFILE 0x00000020
#define PD_RETURNDC 0x00000100
#define PD_USEDEVMODECOPIES 0x00040000
#define PD_HIDEPRINTTOFILE 0x00100000

#define PDERR_PRINTERNOTFOUND 0x100B
#define PDERR_NODEFAULTPRN 0x1008
// The error of the last common dialog that failed (0 after one that did not).
DWORD CommDlgExtendedError();

struct PRINTDLG {
  DWORD lStructSize; HWND hwndOwner; HGLOBAL hDevMode; HGLOBAL hDevNames; HDC hDC; DWORD Flags;
  WORD nFromPage; WORD nToPage; WORD nMinPage; WORD nMaxPage; WORD nCopies;
};

class CPrintDialog : public CCommonDialog {
  DECLARE_DYNAMIC(CPrintDialog)
public:
  explicit CPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS |
                                                               PD_HIDEPRINTTOFILE | PD_NOSELECTION,
                        CWnd* pParentWnd = nullptr);
  ~CPrintDialog() override;
  INT_PTR DoModal() override;
  // A new DC for the printer chosen (the caller deletes it); null when
  // there is none.
  HDC CreatePrinterDC();
  HDC GetPrinterDC() const { return m_pd.hDC; }
  void SetDeviceName(const CString& device) { m_device = device; }
  // The PDF file printed to instead of a printer (PD_PRINTTOFILE).
  CString GetOutputFile() const { return m_outputFile; }
  // The file the box offers for a PDF until the user names another.
  void SetProposedFile(const CString& path) { m_proposedFile = path; }
  // Why printing to the PDF file cannot start (empty when it can): the
  // file cannot be created or written, or is a folder.
  static CString PdfFileProblem(const CString& path);
  // What the box says when no printer is installed.
  static LPCSTR NoPrinterText();
  int GetCopies() const { return m_pd.nCopies; }
  BOOL PrintAll() const { return !(m_pd.Flags & (PD_SELECTION | PD_PAGENUMS)); }
  BOOL PrintRange() const { return (m_pd.Flags & PD_PAGENUMS) != 0; }
  BOOL PrintSelection() const { return (m_pd.Flags & PD_SELECTION) != 0; }
  int GetFromPage() const { return m_pd.nFromPage; }
  int GetToPage() const { return m_pd.nToPage; }
  CString GetDeviceName() const { return m_device; }
  // Print setup's orientation (DMORIENT_PORTRAIT or DMORIENT_LANDSCAPE).
  short GetOrientation() const { return m_orientation; }
  void SetOrientation(short orientation) { m_orientation = orientation; }
  // Print setup's paper (a DMPAPER_ size; 0: the printer's own, A4 for a
  // PDF file).
  short GetPaper() const { return m_paper; }
  void SetPaper(short paper) { m_paper = paper; }
  // The printers the system offers, the default one first.
  static std::vector<CString> GetPrinters();
  PRINTDLG m_pd{};

private:
  // The end of an accepted box: makes the DC PD_RETURNDC asks for.
  INT_PTR Finish();
  CString m_device;
  // Whether the PDF file may be printed to: asks before replacing one, and
  // says why one cannot be written. FALSE leaves the choice open.
  BOOL ConfirmPdfFile(const CString& path);
  CString m_outputFile;
  CString m_proposedFile;
  short m_orientation = 1;
  short m_paper = 0;
};

#define DMORIENT_PORTRAIT 1
#define DMORIENT_LANDSCAPE 2
