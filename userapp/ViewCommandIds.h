// Resource numbers of the form view's commands, printing, tool tips,
// options and decryption password (res/orlund keeps the same numbers
// under their resource names). One header, so that sources compiled
// together share one set of names.
#pragma once

#include "win32/WinTypes.h"

namespace viewids {

// Menus.
constexpr UINT kObjectMenu = 5;
// A constexpr at namespace scope is private to each source that includes it, so several sources
// can use this header without clashing at link time.
constexpr UINT kFormMenu = 4;
constexpr UINT kGridColumnMenu = 7;
constexpr UINT kGridRowMenu = 8;
constexpr UINT kGridCellMenu = 9;
constexpr UINT kGridEmptyMenu = 10;
constexpr UINT kGridMenu = 12;

// Dialog templates and their controls.
constexpr UINT kOptionsDlg = 104;
// Windows keeps menus, dialogs and texts apart by resource type, so a number has to be unique only
// among its own kind.
constexpr UINT kOpenFromServerDlg = 118;
constexpr UINT kSqlIdDlg = 166;
constexpr UINT kDecryptionPasswordDlg = 206;
// Control numbers are int, as the Windows dialog functions take them; templates, commands and
// texts are UINT.
constexpr int kOptionsAdvanced = 10000;
constexpr int kOptionsConfirmDelete = 10005;
constexpr int kOptionsConfirmInsert = 10010;
constexpr int kOptionsConfirmUpdate = 10012;
constexpr int kOptionsDisplayNull = 10013;
constexpr int kOptionsEnterDefault = 10037;
constexpr int kOptionsEnterNull = 10047;
constexpr int kOptionsBrowse = 10488;
constexpr int kOptionsFormPath = 10491;
constexpr int kOpenList = 10017;
constexpr int kOpenServer = 10048;
constexpr int kOpenName = 10069;
constexpr int kOpenOwner = 10070;
constexpr int kSqlIdRemember = 10316;
constexpr int kSqlIdServer = 10318;
constexpr int kSqlIdValue = 10319;
constexpr int kSqlIdServerLabel = 10323;
// Numbers are not grouped by dialog: 10490 lies between two controls of the options dialog, 10488
// and 10491. Look through the whole list before choosing a new one.
constexpr int kDecryptHide = 10490;
constexpr int kDecryptPassword = 10492;

// Commands.
constexpr UINT kCmdOptions = 5011;
constexpr UINT kCmdZoom = 5013;
constexpr UINT kCmdLaunch = 5005;
constexpr UINT kCmdFormSqlId = 5034;
constexpr UINT kCmdSqlId = 5035;
constexpr UINT kCmdSetUserInfo = 5043;
constexpr UINT kCmdEditLob = 5053;
constexpr UINT kCmdDecryptionPassword = 5123;
constexpr UINT kCmdTextAlignCenter = 5106;
constexpr UINT kCmdTextAlignLeft = 5107;
constexpr UINT kCmdTextAlignRight = 5108;
constexpr UINT kCmdTextBold = 5109;
constexpr UINT kCmdTextColor = 5110;
constexpr UINT kCmdTextFont = 5111;
constexpr UINT kCmdTextItalic = 5112;
constexpr UINT kCmdTextBullet = 5113;
constexpr UINT kCmdTextUnderline = 5114;

// Grid commands, by menu command.
constexpr UINT kCmdGridColumns = 5019;
// Form and grid commands share one range: 5033 is the grid's, 5034 and 5035 are the form's, 5037
// is the grid's again. A command message carries just the number, so a value used twice could not
// be told apart.
constexpr UINT kCmdGridDeleteRow = 5020;
constexpr UINT kCmdGridInsertRow = 5022;
constexpr UINT kCmdGridSortAscending = 5023;
constexpr UINT kCmdGridSortDescending = 5024;
constexpr UINT kCmdGridRestoreRow = 5025;
constexpr UINT kCmdGridUpdateRow = 5026;
constexpr UINT kCmdGridCopySelection = 5027;
constexpr UINT kCmdGridCutSelection = 5028;
constexpr UINT kCmdGridFind = 5029;
constexpr UINT kCmdGridLaunch = 5030;
constexpr UINT kCmdGridPaste = 5031;
constexpr UINT kCmdGridReplace = 5032;
constexpr UINT kCmdGridZoom = 5033;
constexpr UINT kCmdGridRelatedItems = 5037;
constexpr UINT kCmdGridCopy = 5039;
constexpr UINT kCmdGridHeaderFont = 5040;
constexpr UINT kCmdGridDataFont = 5041;
constexpr UINT kCmdGridLines = 5044;
constexpr UINT kCmdGridRowHeader = 5045;
constexpr UINT kCmdGridRestoreAll = 5050;
constexpr UINT kCmdGridUpdateAll = 5051;
constexpr UINT kCmdGridEditLob = 5052;
constexpr UINT kCmdGridRemoveFormulas = 5065;
constexpr UINT kCmdGridSetFormula = 5066;
constexpr UINT kCmdGridLock = 5067;
constexpr UINT kCmdGridVariables = 5116;
constexpr UINT kCmdGridDecryptionPassword = 5120;
// The list is not in numerical order, so its last entry does not show which number is free.
constexpr UINT kCmdGridRefresh = 5038;
constexpr UINT kCmdGridCloseForm = 5048;
constexpr UINT kCmdGridInsertCopy = 5049;
constexpr UINT kCmdGridFilter = 5064;
constexpr UINT kCmdGridTypeReplace = 5054;
constexpr UINT kCmdGridCheckLength = 5119;
constexpr UINT kCmdGridFormulasOnUpdate = 5118;

// Texts.
constexpr UINT kIdsAnErrorOccurred = 32814;
constexpr UINT kIdsNeedOwnerAndName = 32829;
constexpr UINT kIdsRestartForChanges = 32856;
constexpr UINT kIdsSettingUserInfo = 32975;
// OnViewEditLob shows this text with OK and Cancel, and OK writes the row through UpdateRow, so
// the wording has to suit those two answers.
constexpr UINT kIdsEditLobDone = 33209;
constexpr UINT kIdsNullEqualsDefault = 33424;
constexpr UINT kIdsSettingsNotSaved = 33995;  // "%1" the file
constexpr UINT kIdsSelectFormFolder = 33431;
// ViewButtons.cpp and ViewClosing.cpp hold this number and the next under names of their own.
// EnableActionButton finds the button by the caption loaded for the number, so a change has to be
// made in all three places.
constexpr UINT kIdsNextRow = 32835;
constexpr UINT kIdsPrevRow = 33076;

}  // namespace viewids
