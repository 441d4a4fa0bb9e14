// A recent list that also holds server forms (TAB-separated) and generated
// table forms (CR-separated) besides file paths. Both programs keep their
// recent forms in one.
#pragma once

#include "ui/RecentFileList.h"

// The server form a recent entry names: its server, owner and name with
// their TABs (the text after its first TAB without the kind digit that ends
// it); empty for an entry without a TAB. Two entries name the same form
// only when these are equal: one server's name may end another's.
CString ServerFormKey(const CString& strEntry);

class CFormRecentFileList : public CRecentFileList {
public:
  using CRecentFileList::CRecentFileList;
  // A path goes through the framework; an encoded entry moves to the top
  // exactly as written, replacing an equal one.
  void Add(LPCTSTR lpszPathName) override;
};
