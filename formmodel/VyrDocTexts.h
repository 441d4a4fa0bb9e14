// Texts the form document shows, shared by its file and catalog parts.
#pragma once

#include "afx/Exception.h"
#include "afx/String.h"
#include "formmodel/FormArchive.h"

inline constexpr const char* kVyrDocSaving = "正在儲存表單...";

// A file that is no form, or a form file cut short or damaged, named; with
// bStored a form of a server's catalog, named by server, owner and name.
inline CString DamagedFormText(LPCTSTR lpszName, BOOL bStored = FALSE) {
  CString strText;
  strText.FormatMessage(bStored ? "伺服器上的表單 %1 已損毀。" : "檔案 %1 已損毀，或不是表單。", lpszName);
  return strText;
}

// A form larger than the most a form may take, named as DamagedFormText
// names it, with the limit it passes.
inline CString FormLimitText(LPCTSTR lpszName, BOOL bStored, const CString& strLimit) {
  CString strText;
  strText.FormatMessage(bStored ? "伺服器上的表單 %1 超過表單的上限 (%2)，無法開啟。" : "檔案 %1 超過表單的上限 (%2)，無法開啟。",
                        lpszName, strLimit.GetString());
  return strText;
}

// The bound of a form's bytes, as FormLimitText names it.
inline CString FormBytesLimitText() { return CArchiveException::LimitText(CArchiveException::tooLarge); }

// An XML form file whose description has no designer data: an earlier
// version of the product wrote it.
inline constexpr const char* kNoDesignerDataText =
    "如果這個 XML 檔是以舊版的產品儲存，則無法載入開發程式環境。\n開啟相關的 VYR 檔案，然後重新儲存專案以更新 XML 檔案。";

// The server a form names is not defined here.
inline CString UnknownServerText(const CString& strServer) {
  CString strText;
  strText.FormatMessage(
      "在「伺服器定義檔」中找不到伺服器 '%1'。請選取現存的伺服器或使用 Quenzel Console，將伺服器新增至「伺服器定義檔」。",
      strServer.GetString());
  return strText;
}

// A form whose joins or sorts name no column of its tables is not stored;
// the lines name each such condition by its place in its list.
inline constexpr const char* kBrokenConditionsText =
    "下列條件所指的直欄不在表單的表格中，因此無法儲存表單：\n%1請在「表單屬性」中更正或刪除這些條件。";
inline constexpr const char* kBrokenJoinLine = "結合條件 %1：%2 = %3\n";
inline constexpr const char* kBrokenSortLine = "排序條件 %1：%2\n";
// Nor is a form whose controls are bound to a column its tables lack.
inline constexpr const char* kBrokenBindingsText =
    "下列控制項所指的直欄不在表單的表格中，因此無法儲存表單：\n%1請在控制項的屬性中選取直欄，或刪除這些控制項。";
inline constexpr const char* kBrokenBindingLine = "控制項 %1：%2\n";
// References to controls no longer on the form are not stored; the user
// is told which before the form is, and may go back to mend them.
inline constexpr const char* kLostReferencesText =
    "下列控制項所參照的控制項已不在表單中，儲存表單時會移除這些參照：\n%1按「確定」儲存表單，按「取消」返回表單。";
inline constexpr const char* kLostReferenceLine = "控制項 %1：%2\n";
inline constexpr const char* kLostInitialActionLine = "表單的起始動作：%1\n";

// Control names the user program would take for one another (the same
// name, in any letter case): a form is not stored with them, and one read
// with them says so.
inline constexpr const char* kRepeatedNamesText =
    "下列控制項名稱重複（只有大小寫不同的名稱也視為相同）：%1\n請為這些控制項另取名稱，再儲存表單。";
inline constexpr const char* kRepeatedNamesOnOpenText =
    "這個表單中下列控制項名稱重複（只有大小寫不同的名稱也視為相同）：%1\n執行表單時，連結會取到錯誤的控制項。請在儲存表單之前為這些控制項另取名稱。";
