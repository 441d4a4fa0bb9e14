// The display settings of a list control and a grid control as both
// programs store them in a form archive, between the object's control
// descriptor and the form library's data: the object's background and text
// colours, then a group of version 4 (the options, the object's font record
// and the allow-edit setting), then a group of version 30 (the five values
// of the static SQL block and, for a grid, the grid-line colour).
//
// Forms written before these settings were stored carry a version mark
// where the colours stand now (a list's group of view options, or a grid's
// library data); IsEarlierListGridLayout tells them apart, and they read
// with the settings' defaults.
#pragma once

#include "afx/Archive.h"
#include "win32/WinTypes.h"

class CCorvelCtrl;
class CVersionInfo;

// List styles: large icons, report, small icons, list, grid view.
enum { kListStyleIcon = 0, kListStyleReport = 1, kListStyleSmallIcon = 2, kListStyleList = 3, kListStyleGrid = 4 };

// The five values of the static SQL block, kept as read: the designer's
// package binder sets them, the user program hands them on unread.
struct CListGridPlacement {
  int nFlag = 0;
  int values[5] = {-1, -1, -1, -1, -1};
};

struct CListCtrlSettings {
  int nListStyle = kListStyleReport;
  BOOL bShowIcon = FALSE;
  int nIconView = 0;  // 0 to 4: icon resources 3005 to 3009
  BOOL bShowGrid = FALSE;
  BOOL bShowCheckBoxes = FALSE;
  BOOL bMouseTrack = FALSE;
  BOOL bAllowEditTable = FALSE;
  CListGridPlacement placement;
};

struct CGridCtrlSettings {
  BOOL bShowColumnHeaders = FALSE;
  BOOL bShowRowHeaders = FALSE;
  BOOL bShowGrid = FALSE;
  BOOL bStoredOption = FALSE;  // kept as read
  BOOL bAllowEditTable = TRUE;
  CListGridPlacement placement;
  COLORREF crGrid = 0;
};

// A program's list control object, asked for its settings by the form
// writers that sit below the program's own classes.
class IListSettingsSource {
public:
  virtual ~IListSettingsSource() = default;
  virtual void GetListSettings(CListCtrlSettings& settings) const = 0;
};

// Storing writes the settings; loading reads them (the colours go to the
// object) and throws the archive's exception on damage.
void SerializeListCtrlSettings(CArchive& ar, CCorvelCtrl& ob, CListCtrlSettings& settings);
void SerializeGridCtrlSettings(CArchive& ar, CCorvelCtrl& ob, CGridCtrlSettings& settings);

// Loading: TRUE when the next bytes are a version mark, which no colour
// value can begin with (a colour's high byte is 0, or all four are FF and
// the next colour would have the mark's 4D as its high byte).
BOOL IsEarlierListGridLayout(CArchive& ar);
// Reads the view-options group of an earlier list (grid lines, label
// editing, view mode) into the settings. The earlier writer's mark spanned
// the library's data too: vi (version 1, made by the caller for the object)
// must live until the library's data has been read.
void ReadEarlierListSettings(CArchive& ar, CVersionInfo& vi, CListCtrlSettings& settings);
