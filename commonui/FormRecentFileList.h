// A recent list that also holds server forms (TAB-separated) and generated
// table forms (CR-separated) besides file paths. Both programs keep their
// recent forms in one.
#pragma once

#include "ui/RecentFileList.h"

class CFormRecentFileList : public CRecentFileList {
public:
  using CRecentFileList::CRecentFileList;
  // A path goes through the framework; an encoded entry moves to the top
  // exactly as written, replacing an equal one.
  void Add(LPCTSTR lpszPathName) override;
};
