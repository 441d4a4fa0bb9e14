// The two files of a form saved under a .vyr name: the archive and, beside
// it, the XML form file (.qoj). A save replaces both together (see
// CFileReplaceSet), the archive first; what a save cut short between the
// two renames left is finished when either file is next opened or saved,
// so that the pair is always of one save.
#pragma once

#include <string>
#include <vector>

#include "afx/String.h"

// The archive and the XML file of the form at the path (either of them),
// in the order a save gives them.
std::vector<std::string> FormFilePair(const CString& strPathName);
// Finishes an interrupted save of the form's files before they are read
// or written again; a temporary it left goes into a file's place only when
// it holds a form.
void FinishFormFileSave(const CString& strPathName);
