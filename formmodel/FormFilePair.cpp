// The archive and XML file of a form, saved and finished together.
#include "formmodel/FormFilePair.h"

#include <fstream>
#include <iterator>

#include "formmodel/VyrDoc.h"
#include "formmodel/XmlFormParts.h"
#include "win32/FileReplaceSet.h"

namespace {

// Whether a temporary an interrupted save left holds a form (an archive a
// form document reads, or an XML form file whose designer data is one):
// only such content takes the place of a form's file.
bool HoldsAForm(const std::string&, const std::string& strContent) {
  std::ifstream in(strContent, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.eof() || bytes.empty()) return false;
  CVyrDoc form;
  if (form.LoadArchive(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size())) return true;
  CByteArray archive;
  return ReadDesignerDataFileChecked(strContent.c_str(), archive) == DesignerData::kRead && archive.GetSize() > 0 &&
         form.LoadArchive(archive.GetData(), size_t(archive.GetSize()));
}

}  // namespace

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
  if (!strPathName.IsEmpty()) CFileReplaceSet::FinishInterrupted(FormFilePair(strPathName), HoldsAForm);
}
