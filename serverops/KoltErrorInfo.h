// CKoltErrorInfo: the last failure of an object-layer object, as text. Every
// layer object holds one; callers that only want an error text use one on
// its own. The layer sets it and never clears it (except where a fetch meets
// the end of the data); callers read m_strError to show it.
#pragma once

#include "afx/String.h"
#include "com/Unknown.h"

class CException;

class CKoltErrorInfo {
public:
  CKoltErrorInfo() = default;
  virtual ~CKoltErrorInfo() = default;

  // The error object's description becomes the text; the caller keeps its
  // reference. When the description cannot be read the text stays as it was.
  void SetFromErrorObject(IDispatch* pError);
  // The exception's message (at most 255 bytes, never a broken character)
  // becomes the text; the caller still deletes the exception.
  void SetFromException(CException* e);
  // Shows the exception's message in a message box and deletes it.
  static void ShowException(CException* e);

  CString m_strError;
};
