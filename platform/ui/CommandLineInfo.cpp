// CCommandLineInfo: the framework's reading of start-up arguments.
#include "ui/CommandLineInfo.h"

#include <strings.h>

void CCommandLineInfo::ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast) {
  if (!pszParam) pszParam = "";
  if (bFlag) {
    if (strcasecmp(pszParam, "pt") == 0) m_nShellCommand = FilePrintTo;
    else if (strcasecmp(pszParam, "p") == 0) m_nShellCommand = FilePrint;
    else if (strcasecmp(pszParam, "dde") == 0) m_nShellCommand = FileDDE;
    else if (strcasecmp(pszParam, "Register") == 0 || strcasecmp(pszParam, "Regserver") == 0)
      m_nShellCommand = AppRegister;
    else if (strcasecmp(pszParam, "Unregister") == 0 || strcasecmp(pszParam, "Unregserver") == 0)
      m_nShellCommand = AppUnregister;
    else if (strcasecmp(pszParam, "Embedding") == 0) { m_bRunEmbedded = TRUE; m_bShowSplash = FALSE; }
    else if (strcasecmp(pszParam, "Automation") == 0) { m_bRunAutomated = TRUE; m_bShowSplash = FALSE; }
  } else if (m_strFileName.IsEmpty()) {
    m_strFileName = pszParam;
  } else if (m_nShellCommand == FilePrintTo) {
    // Printing to a named printer: printer, driver, port follow the file.
    if (m_strPrinterName.IsEmpty()) m_strPrinterName = pszParam;
    else if (m_strDriverName.IsEmpty()) m_strDriverName = pszParam;
    else if (m_strPortName.IsEmpty()) m_strPortName = pszParam;
  }
  ParseLast(bLast);
}

void CCommandLineInfo::ParseLast(BOOL bLast) {
  if (!bLast) return;
  if (m_nShellCommand == FileNew && !m_strFileName.IsEmpty()) m_nShellCommand = FileOpen;
  m_bShowSplash = !m_bRunEmbedded && !m_bRunAutomated;
}
