// CCommandLineInfo: what the program's command line asks for at start-up
// (a new document, a file to open, printing...). Flags begin with '-'; a
// '/' starts a path here, not a flag.
#pragma once

#include "afx/Object.h"
#include "afx/String.h"

class CCommandLineInfo : public CObject {
public:
  CCommandLineInfo() = default;
  ~CCommandLineInfo() override = default;

  // Called for each argument: bFlag when it began with '-' (given without
  // it), bLast for the last one.
  virtual void ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast);

  enum { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppRegister, AppUnregister, FileNothing = -1 };
  int m_nShellCommand = FileNew;
  BOOL m_bShowSplash = TRUE;
  BOOL m_bRunEmbedded = FALSE;
  BOOL m_bRunAutomated = FALSE;
  CString m_strFileName;
  CString m_strPrinterName;
  CString m_strDriverName;
  CString m_strPortName;

private:
  void ParseLast(BOOL bLast);
};
