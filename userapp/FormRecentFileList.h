// A recent list that also holds server forms (TAB-separated) and generated
// table forms (CR-separated) besides file paths.
#pragma once

#include "ui/RecentFileList.h"

class CFormRecentFileList : public CRecentFileList {
public:
  using CRecentFileList::CRecentFileList;
  // A path goes through the framework; an encoded entry moves to the top
  // exactly as written, replacing an equal one.
  void Add(LPCTSTR lpszPathName) override;
};

// Replaces every occurrence of find, left to right, without rescanning
// what was put in.
void ReplaceString(CString& text, const CString& find, const CString& replacement);
