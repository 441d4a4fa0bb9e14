// List and grid settings in the form archive.
#include "formmodel/ListGridSettings.h"

#include <cstring>

#include "gannock/VersionInfo.h"
#include "velmora/CorvelCtrl.h"
#include "velmora/ExtLF.h"

namespace {

constexpr int kOptionsVersion = 4;
constexpr int kPlacementVersion = 30;
// Announces the font record in a list's options.
constexpr BYTE kFontRecordFollows = 5;

void StoreColours(CArchive& ar, CCorvelCtrl& ob) { ar << DWORD(ob.GetBkgndColor()) << DWORD(ob.GetColor()); }

void LoadColours(CArchive& ar, CCorvelCtrl& ob) {
  DWORD dwBack = 0, dwText = 0;
  ar >> dwBack >> dwText;
  ob.SetBkgndColor(COLORREF(dwBack));
  ob.SetColor(COLORREF(dwText));
}

BOOL ReadFlagByte(CArchive& ar) {
  BYTE b = 0;
  ar >> b;
  return b != 0;
}

// The object's font record: the library reads the same font again with
// its own data, so the copy here is only stepped over.
void SerializeFontRecord(CArchive& ar, CCorvelCtrl& ob) {
  CExtLF font = ob.GetExtLF();
  font.Serialize(ar);
}

// The block's values are stored second, first, third, fourth, fifth.
void SerializePlacement(CArchive& ar, CListGridPlacement& p) {
  static const int kOrder[5] = {1, 0, 2, 3, 4};
  if (ar.IsStoring()) {
    ar << DWORD(p.nFlag);
    if (p.nFlag != 0)
      for (int i : kOrder) ar << DWORD(p.values[i]);
    return;
  }
  DWORD dw = 0;
  ar >> dw;
  p.nFlag = int(dw);
  if (p.nFlag != 0)
    for (int i : kOrder) {
      ar >> dw;
      p.values[i] = int(dw);
    }
}

}  // namespace

void SerializeListCtrlSettings(CArchive& ar, CCorvelCtrl& ob, CListCtrlSettings& s) {
  CVersionInfo options(ar, &ob, kOptionsVersion);
  CVersionInfo placement(ar, &ob, kPlacementVersion);
  if (ar.IsStoring()) {
    StoreColours(ar, ob);
    options.Mark();
    ar << BYTE(s.nListStyle) << BYTE(s.bShowIcon ? 1 : 0) << BYTE(s.nIconView) << BYTE(s.bShowGrid ? 1 : 0)
       << BYTE(s.bShowCheckBoxes ? 1 : 0) << BYTE(s.bMouseTrack ? 1 : 0) << kFontRecordFollows;
    SerializeFontRecord(ar, ob);
    ar << BYTE(s.bAllowEditTable ? 1 : 0);
    placement.Mark();
    SerializePlacement(ar, s.placement);
    return;
  }
  LoadColours(ar, ob);
  if (!options.IsMark()) {
    // Written before the options were bytes.
    DWORD v[6] = {};
    for (DWORD& d : v) ar >> d;
    s.nListStyle = int(v[0]);
    s.bShowIcon = v[1] != 0;
    s.nIconView = int(v[2]);
    s.bShowGrid = v[3] != 0;
    s.bShowCheckBoxes = v[4] != 0;
    s.bMouseTrack = v[5] != 0;
    s.bAllowEditTable = FALSE;
  } else if (options.GetVer() == kOptionsVersion) {
    BYTE b[6] = {};
    for (BYTE& x : b) ar >> x;
    s.nListStyle = b[0];
    s.bShowIcon = b[1] != 0;
    s.nIconView = b[2];
    s.bShowGrid = b[3] != 0;
    s.bShowCheckBoxes = b[4] != 0;
    s.bMouseTrack = b[5] != 0;
    BYTE f = 0;
    ar >> f;
    if (f == kFontRecordFollows) {
      SerializeFontRecord(ar, ob);
      ar >> f;
    }
    s.bAllowEditTable = f != 0;
  } else {
    options.GotoMark();
  }
  if (placement.IsMark()) {
    if (placement.GetVer() >= kPlacementVersion) SerializePlacement(ar, s.placement);
    else placement.GotoMark();
  }
}

void SerializeGridCtrlSettings(CArchive& ar, CCorvelCtrl& ob, CGridCtrlSettings& s) {
  CVersionInfo options(ar, &ob, kOptionsVersion);
  CVersionInfo placement(ar, &ob, kPlacementVersion);
  if (ar.IsStoring()) {
    StoreColours(ar, ob);
    options.Mark();
    ar << BYTE(s.bShowColumnHeaders ? 1 : 0) << BYTE(s.bShowRowHeaders ? 1 : 0) << BYTE(s.bShowGrid ? 1 : 0)
       << BYTE(s.bStoredOption ? 1 : 0);
    SerializeFontRecord(ar, ob);
    ar << BYTE(s.bAllowEditTable ? 1 : 0);
    placement.Mark();
    SerializePlacement(ar, s.placement);
    ar << DWORD(s.crGrid);
    return;
  }
  LoadColours(ar, ob);
  if (!options.IsMark()) {
    DWORD v[4] = {};
    for (DWORD& d : v) ar >> d;
    s.bShowColumnHeaders = v[0] != 0;
    s.bShowRowHeaders = v[1] != 0;
    s.bShowGrid = v[2] != 0;
    s.bStoredOption = v[3] != 0;
  } else if (options.GetVer() == kOptionsVersion) {
    s.bShowColumnHeaders = ReadFlagByte(ar);
    s.bShowRowHeaders = ReadFlagByte(ar);
    s.bShowGrid = ReadFlagByte(ar);
    s.bStoredOption = ReadFlagByte(ar);
    SerializeFontRecord(ar, ob);
    s.bAllowEditTable = ReadFlagByte(ar);
  } else {
    options.GotoMark();
  }
  if (placement.IsMark()) {
    if (placement.GetVer() >= kPlacementVersion) {
      SerializePlacement(ar, s.placement);
      DWORD dw = 0;
      ar >> dw;
      s.crGrid = COLORREF(dw);
    } else {
      placement.GotoMark();
    }
  }
}

BOOL IsEarlierListGridLayout(CArchive& ar) {
  BYTE head[sizeof CVersionInfo::kSignature];
  const UINT n = ar.Peek(head, sizeof head);
  return n == sizeof head && std::memcmp(head, CVersionInfo::kSignature, sizeof head) == 0;
}

void ReadEarlierListSettings(CArchive& ar, CVersionInfo& vi, CListCtrlSettings& s) {
  if (!CorvelReadGroup(ar, vi, 1)) return;
  LONG bGridLines = 1, bEditLabels = 0, nViewMode = kListStyleReport;
  ar >> bGridLines >> bEditLabels >> nViewMode;
  s.bShowGrid = bGridLines != 0;
  s.bAllowEditTable = bEditLabels != 0;
  if (nViewMode >= kListStyleIcon && nViewMode <= kListStyleGrid) s.nListStyle = int(nViewMode);
  CorvelEndGroup(vi);
}
