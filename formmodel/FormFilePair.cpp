// The archive and XML file of a form, saved and finished together.
#include "formmodel/FormFilePair.h"

#include "win32/FileReplaceSet.h"

std::vector<std::string> FormFilePair(const CString& strPathName) {
  const int nSlash = strPathName.ReverseFind('/');
  const int nDot = strPathName.ReverseFind('.');
  const CString strStem = nDot > nSlash ? strPathName.Left(nDot) : strPathName;
  const CString strExt = nDot > nSlash ? strPathName.Mid(nDot) : CString();
  // The archive keeps the name it was given; an XML file of any other
  // name is the file itself, its archive the .vyr beside it.
  if (strExt.CompareNoCase(".vyr") == 0) return {strPathName.GetString(), (strStem + ".qoj").GetString()};
  return {(strStem + ".vyr").GetString(), strPathName.GetString()};
}

void FinishFormFileSave(const CString& strPathName) {
  if (!strPathName.IsEmpty()) CFileReplaceSet::FinishInterrupted(FormFilePair(strPathName));
}
