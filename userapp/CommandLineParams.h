// The command text that names a form to open: at start-up, handed over by
// WM_COPYDATA, or run from a form. Keys ("/IServer:" ...) may stand in any
// order; each value runs up to the blank and slash in front of the next key.
#pragma once

#include "afx/Object.h"
#include "afx/String.h"

class CCommandLineParams : public CObject {
public:
  // Fills every field from the text; never fails.
  void Parse(const CString& strText);

  CString m_strFormFile;  // "@wizardmode" or "@wizardgrid" for a generated form
  CString m_strServer;
  CString m_strFormName;  // OWNER.NAME
  CString m_strUserId;
  CString m_strPassword;
  CString m_strAccount;  // parsed, used nowhere
};

// Splits OWNER.NAME at its dot; a quoted owner splits at the dot right after
// its closing quote. FALSE when there is no such dot.
BOOL SplitQualifiedName(const CString& strText, CString& strOwner, CString& strName);
