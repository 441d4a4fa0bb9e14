// Texts the form document shows, shared by its file and catalog parts.
#pragma once

#include "afx/String.h"

inline constexpr const char* kVyrDocSaving = "正在儲存表單...";

// The server a form names is not defined here.
inline CString UnknownServerText(const CString& strServer) {
  CString strText;
  strText.FormatMessage(
      "在「伺服器定義檔」中找不到伺服器 '%1'。請選取現存的伺服器或使用 Quenzel Console，將伺服器新增至「伺服器定義檔」。",
      strServer.GetString());
  return strText;
}
