/*
 * Edits a form control's attributes in a property sheet chosen by the control's actual class. A
 * sheet adds its pages when it is constructed, Fill loads them from the control's record, and
 * after OK or Apply Read stores them back, largely through the transfer functions the kinds share.
 * Sheets hold references to the control, its record and the form, so these must outlive the sheet.
 * The way in is one global editor object registered with the form model; each of its calls builds
 * a sheet, runs it and destroys it.
 */
#include "designerpages/ControlSheets.h"

#include "designer/VwListGridObs.h"
#include "designer/VwLOBImageOb.h"
#include "designerpages/AttribAdvBtnPg.h"
#include "designerpages/AttribBtnActionPg.h"
#include "designerpages/AttribCheckValuesPg.h"
#include "designerpages/AttribColumnPg.h"
#include "designerpages/AttribComboSrcPg.h"
#include "designerpages/AttribDefaultListPg.h"
#include "designerpages/AttribFmtLobPg.h"
#include "designerpages/AttribFormatLCPg.h"
#include "designerpages/AttribFormatPg.h"
#include "designerpages/AttribGeneralPg.h"
#include "designerpages/AttribGnrlLobPg.h"
#include "designerpages/AttribNamePg.h"
#include "designerpages/AttribRefreqPg.h"
#include "designerpages/AttribReplacePg.h"
#include "formmodel/ActionBtnCtrl.h"
#include "formmodel/CheckBoxCtrl.h"
#include "formmodel/GridCtrl.h"
#include "formmodel/LOBImageCtrl.h"
#include "formmodel/LabelCtrl.h"
#include "formmodel/ListBoxCtrl.h"
#include "formmodel/VyrDoc.h"
#include "res/vyr/resource.h"

namespace vyr {

namespace {

CString LoadText(UINT nID) {
  CString s;
  s.LoadString(nID);
  return s;
}

// ---- transfers shared by the kinds ----

void FillGeneral(CAttribGeneralPg& page, const CTextBoxAttributes& rec, const CString& strName) {
  // The name comes in as a parameter because it belongs to the form's object and not to the
  // record; the sheets get it with GetObjectName.
  page.m_strName = strName;
  page.m_bIgnoreSelect = rec.m_bIgnoreOnSelect;
  page.m_bIgnoreUpdateSet = rec.m_bIgnoreOnUpdateSet;
  page.m_bIgnoreUpdateWhere = rec.m_bIgnoreOnUpdateWhere;
  page.m_bIgnoreInsert = rec.m_bIgnoreOnInsert;
  page.m_bIgnoreDelete = rec.m_bIgnoreOnDelete;
  page.m_nSpareValue = rec.m_nSpareValue;
  page.SetDefaultText(rec.m_strDefaultValue);
}

// The name is not stored here: each sheet that keeps it calls SetObjectName itself. The default
// text goes through the page's accessors in both directions.
void ReadGeneral(const CAttribGeneralPg& page, CTextBoxAttributes& rec) {
  rec.SetIgnoreOnSelect(page.m_bIgnoreSelect);
  rec.SetIgnoreOnUpdateSet(page.m_bIgnoreUpdateSet);
  rec.SetIgnoreOnUpdateWhere(page.m_bIgnoreUpdateWhere);
  rec.SetIgnoreOnInsert(page.m_bIgnoreInsert);
  rec.SetIgnoreOnDelete(page.m_bIgnoreDelete);
  rec.SetSpareValue(page.m_nSpareValue);
  rec.SetDefaultValue(page.GetDefaultText());
}

void FillColumn(CAttribColumnPg& page, CVyrDoc& doc, const CColumnBinding& binding) {
  page.m_pDoc = &doc;
  page.m_nTable = int(binding.nTableIndex);
  page.m_nColumn = SHORT(binding.nColumnIndex);
  // A binding whose table or column went away is dropped before the sheet.
  page.ValidateColumnIndexes();
}

// A table without a column, or a column without a table, counts as no binding. Table 2 with column
// -1 gives a default CColumnBinding, so half a choice is never stored.
CColumnBinding ColumnOf(const CAttribColumnPg& page) {
  CColumnBinding binding;
  if (page.m_nTable >= 0 && page.m_nColumn >= 0) {
    binding.nTableIndex = page.m_nTable;
    binding.nColumnIndex = page.m_nColumn;
  }
  return binding;
}

void FillSource(CAttribComboSrcPg& page, CVyrDoc& doc, const CTextBoxAttributes& rec) {
  page.m_pDoc = &doc;
  page.m_strSourceKind = rec.m_strValueSource;
  page.m_values.Copy(rec.m_valueSourceTexts);
  // The names come from the record's cache, described first when it is
  // empty; that happens on a copy so that Cancel leaves the record as it
  // was.
  CTextBoxAttributes scratch;
  scratch = rec;
  scratch.m_resultColumnTypes.Copy(rec.m_resultColumnTypes);
  // The names have to be asked for first: that call may describe the statement and fill the
  // scratch record. The types are then taken from the same scratch record, so that names and types
  // belong together.
  page.m_resultNames.Copy(scratch.GetResultColumns(&doc.GetPanelRecord()));
  page.m_resultTypes.Copy(scratch.m_resultColumnTypes);
  // The page gets the record's decimals as the first entry of its digits; ReadSource does not take
  // them back.
  page.m_resultDigits.Add(WORD(rec.m_nDecimals));
  page.m_nLinkColumn = int(rec.m_nBoundColumn);
}

// The result names and types are stored together with the texts they were described from; without
// them a changed statement would keep the column cache of the old one.
void ReadSource(const CAttribComboSrcPg& page, CTextBoxAttributes& rec) {
  rec.m_valueSourceTexts.Copy(page.m_values);
  rec.m_strValueSource = page.m_strSourceKind;
  rec.m_nBoundColumn = page.m_nLinkColumn;
  rec.m_resultColumnNames.Copy(page.m_resultNames);
  rec.m_resultColumnTypes.Copy(page.m_resultTypes);
}

// Leaves m_nUsed alone, since the page counts its rows itself once it is shown. The same index
// serves the record and the page, so the record's count has to stay within the page's four
// entries.
void FillReplace(CAttribReplacePg& page, CVyrDoc& doc, const CTextBoxAttributes& rec) {
  page.m_pDoc = &doc;
  for (int i = 0; i < rec.GetReplaceValueCount(); ++i) {
    const CSqlSource* pSource = rec.GetReplaceValue(i);
    if (!pSource) break;
    // The order follows the members of CReplaceEntry: kind, action, text. The record keeps the
    // action as the source's name.
    page.m_entries[i] = {pSource->GetKind(), pSource->GetName(), pSource->GetText()};
  }
}

// A page never shown leaves the record's replacements as they are.
void ReadReplace(const CAttribReplacePg& page, CTextBoxAttributes& rec) {
  if (!page.m_bShown) return;
  // All four slots are written whatever the count is. With two rows left, slots 0 and 1 take them
  // and slots 2 and 3 get empty strings.
  for (int i = 0; i < 4; ++i) {
    CSqlSource* pSource = rec.GetReplaceValue(i);
    // Entries past the count are emptied: a deleted replacement must not
    // live on in the stored form.
    const CReplaceEntry entry = i < page.m_nUsed ? page.m_entries[i] : CReplaceEntry();
    pSource->SetKind(entry.m_strReplaceKind);
    pSource->SetName(entry.m_strAction);
    pSource->SetText(entry.m_strText);
  }
  rec.m_nReplaceCount = page.m_nUsed;
}

// The column formats go both ways whole; the page also learns how wide the
// control is, for the widths of columns it adds.
void FillFormatLC(CAttribFormatLCPg& page, CVyrDoc& doc, CFormCtrl& ctrl, const CListExtCtrlAttributes& rec) {
  // These arrays run in parallel: index n in each of them describes column n. A new column
  // property needs a line here and one in ReadFormatLC, or it is lost on the way.
  page.m_names.Copy(rec.m_columnNames);
  page.m_headings.Copy(rec.m_columnHeadings);
  page.m_widths.Copy(rec.m_columnWidths);
  page.m_alignments.Copy(rec.m_columnAlignments);
  page.m_formats.Copy(rec.m_columnFormats);
  page.m_currencySymbols.Copy(rec.m_columnCurrencySymbols);
  page.m_thousands.Copy(rec.m_columnThousands);
  page.m_scientific.Copy(rec.m_columnScientific);
  page.m_percent.Copy(rec.m_columnPercentage);
  page.m_currency.Copy(rec.m_columnCurrency);
  page.m_decimals.Copy(rec.m_columnDecimals);
  page.m_currencyPositions.Copy(rec.m_columnCurrencyPositions);
  page.m_negativeFormats.Copy(rec.m_columnNegativeFormats);
  page.m_locked.Copy(rec.m_columnLocked);
  // The count goes to the page only; ReadFormatLC stores the arrays and no count.
  page.m_nColumns = rec.GetColumnCount();
  // The width is that of the object drawn on the form, found by control id. Without such an object
  // the page keeps its own default.
  if (CCorvelOb* pOb = doc.FindObjectByCtrlId(int(ctrl.GetControlID()))) page.m_nControlWidth = pOb->GetRect().Width();
}

// Call SyncWithSourcePage on the page first, as the list control and grid sheets do: the value
// source may have been changed in the same sheet, and this copies the formats just as the page
// holds them.
void ReadFormatLC(const CAttribFormatLCPg& page, CListExtCtrlAttributes& rec) {
  rec.m_columnNames.Copy(page.m_names);
  rec.m_columnHeadings.Copy(page.m_headings);
  rec.m_columnWidths.Copy(page.m_widths);
  rec.m_columnAlignments.Copy(page.m_alignments);
  rec.m_columnFormats.Copy(page.m_formats);
  rec.m_columnCurrencySymbols.Copy(page.m_currencySymbols);
  rec.m_columnThousands.Copy(page.m_thousands);
  rec.m_columnScientific.Copy(page.m_scientific);
  rec.m_columnPercentage.Copy(page.m_percent);
  rec.m_columnCurrency.Copy(page.m_currency);
  rec.m_columnDecimals.Copy(page.m_decimals);
  rec.m_columnCurrencyPositions.Copy(page.m_currencyPositions);
  rec.m_columnNegativeFormats.Copy(page.m_negativeFormats);
  rec.m_columnLocked.Copy(page.m_locked);
}

void FillFormat(CAttribFormatPg& page, const CTextBoxAttributes& rec) {
  page.m_nNegativeFormat = int(rec.m_nNegativeFormat);
  page.m_nDecimals = int(rec.m_nDecimals);
  page.m_bThousands = rec.m_bThousandsSeparator;
  page.m_bPercent = rec.m_bPercentage;
  page.m_bScientific = rec.m_bScientific;
  page.m_bCurrency = rec.m_bCurrency;
  page.m_bHex = rec.m_bHexFormat;
  page.m_bHexLowerCase = rec.m_bLowerCaseHex;
  // Only a value above zero ticks the box; zero and negative values both show as off.
  page.m_bRestrictByLength = rec.m_bRestrictLength > 0;
  page.m_strCurrencySymbol = rec.m_strCurrencySymbol;
  page.m_nCurrencyPosition = int(rec.m_nCurrencyPosition);
}

// After OK: decimals not set yet first take the column's.
void ReadFormat(CAttribFormatPg& page, CPropertySheet& sheet, CTextBoxAttributes& rec) {
  // Has to come before the copying below, which would otherwise store decimals that are still
  // unset. It is given the sheet so that it can reach the other pages.
  page.SetColumnTypeFromSource(&sheet);
  rec.m_nNegativeFormat = page.m_nNegativeFormat;
  rec.m_nDecimals = page.m_nDecimals;
  rec.m_bThousandsSeparator = page.m_bThousands;
  rec.m_bPercentage = page.m_bPercent;
  rec.m_bScientific = page.m_bScientific;
  rec.m_bCurrency = page.m_bCurrency;
  rec.m_bHexFormat = page.m_bHex;
  rec.m_bLowerCaseHex = page.m_bHexLowerCase;
  rec.m_bRestrictLength = page.m_bRestrictByLength;
  rec.m_strCurrencySymbol = page.m_strCurrencySymbol;
  rec.m_nCurrencyPosition = page.m_nCurrencyPosition;
}

// ---- the kinds ----

// Text box: general, column, value format, replacement values.
class CTextBoxSheet : public CControlSheet {
public:
  CTextBoxSheet(CTextBoxCtrl& ctrl, CVyrDoc& doc, UINT nCaption = IDS_ATTRIB_CAPTION_TEXTBOX)
      : CControlSheet(ctrl, doc, nCaption), m_rec(ctrl.GetRecord()) {
    // The order of the Add calls is the order of the pages. The pointers returned are kept only to
    // fill and read the pages, which are held in the base class's page list.
    m_pGeneral = Add<CAttribGeneralPg>();
    m_pColumn = Add<CAttribColumnPg>();
    m_pFormat = Add<CAttribFormatPg>();
    m_pReplace = Add<CAttribReplacePg>();
  }
  void Fill() override {
    FillGeneral(*m_pGeneral, m_rec, m_ctrl.GetObjectName(&m_doc));
    FillColumn(*m_pColumn, m_doc, m_rec.m_binding);
    // Without a value source page of its own the column page makes one
    // when it needs it.
    m_pColumn->m_bNoSourcePage = TRUE;
    FillFormat(*m_pFormat, m_rec);
    m_pFormat->m_bStandAlone = TRUE;
    FillReplace(*m_pReplace, m_doc, m_rec);
  }
  // Writes straight into the control's record through m_rec, with no step back, so it must run
  // only after OK or Apply.
  void Read() override {
    m_ctrl.SetObjectName(&m_doc, m_pGeneral->m_strName);
    ReadGeneral(*m_pGeneral, m_rec);
    m_rec.SetColumnBinding(ColumnOf(*m_pColumn));
    ReadFormat(*m_pFormat, Sheet(), m_rec);
    ReadReplace(*m_pReplace, m_rec);
  }

protected:
  CTextBoxAttributes& m_rec;
  CAttribGeneralPg* m_pGeneral;
  CAttribColumnPg* m_pColumn;
  CAttribFormatPg* m_pFormat;
  CAttribReplacePg* m_pReplace;
};

// The list kinds: general with default rows, column, value source, then
// the kind's own pages.
class CListKindSheet : public CControlSheet {
public:
  // The two constructors differ only in whether the caption is a string id or a text already
  // loaded. The common pages are added here, before a derived constructor adds its own, and so
  // come first in the sheet.
  CListKindSheet(CFormCtrl& ctrl, CVyrDoc& doc, CComboBoxAttributes& rec, UINT nCaption)
      : CControlSheet(ctrl, doc, nCaption), m_rec(rec) {
    AddCommonPages();
  }
  CListKindSheet(CFormCtrl& ctrl, CVyrDoc& doc, CComboBoxAttributes& rec, const CString& strCaption)
      : CControlSheet(ctrl, doc, strCaption), m_rec(rec) {
    AddCommonPages();
  }
  void Fill() override {
    m_pGeneral->m_bOfferDefaultRows = TRUE;
    FillGeneral(*m_pGeneral, m_rec, m_ctrl.GetObjectName(&m_doc));
    FillColumn(*m_pColumn, m_doc, m_rec.m_binding);
    FillSource(*m_pSource, m_doc, m_rec);
    // The default list and refresh pages are made by the derived constructors and stay null for a
    // kind without them: the grid has no default list page.
    if (m_pDefaults) m_pDefaults->m_defaults.Copy(m_rec.m_defaultResults);
    if (m_pRefresh) {
      m_pRefresh->m_nRefresh = int(m_rec.m_nRefreshFrequency);
      m_pRefresh->m_triggers.Copy(m_rec.m_refreshControls);
      m_pRefresh->m_pDoc = &m_doc;
      // Lets the trigger selection leave out the control being edited.
      m_pRefresh->m_pEdited = &m_ctrl;
    }
    // Comes last, because the page needs the form, kind and texts that FillSource has just given
    // it. What a derived sheet wants the page to know at this point must be set before it calls
    // this Fill.
    m_pSource->DescribeStatement();
  }
  void Read() override {
    m_ctrl.SetObjectName(&m_doc, m_pGeneral->m_strName);
    ReadGeneral(*m_pGeneral, m_rec);
    m_rec.SetColumnBinding(ColumnOf(*m_pColumn));
    ReadSource(*m_pSource, m_rec);
    // The null checks mirror those in Fill: a kind without the page keeps what its record holds.
    if (m_pDefaults) m_rec.m_defaultResults.Copy(m_pDefaults->m_defaults);
    if (m_pRefresh) {
      m_rec.m_nRefreshFrequency = m_pRefresh->m_nRefresh;
      m_rec.m_refreshControls.Copy(m_pRefresh->m_triggers);
    }
  }

protected:
  CComboBoxAttributes& m_rec;
  CAttribGeneralPg* m_pGeneral = nullptr;
  CAttribColumnPg* m_pColumn = nullptr;
  CAttribComboSrcPg* m_pSource = nullptr;
  CAttribDefaultListPg* m_pDefaults = nullptr;
  CAttribRefreqPg* m_pRefresh = nullptr;

private:
  void AddCommonPages() {
    m_pGeneral = Add<CAttribGeneralPg>();
    m_pColumn = Add<CAttribColumnPg>();
    m_pSource = Add<CAttribComboSrcPg>();
  }
};

// Combo box: ... value source, value format, replacement values, default
// result, refresh frequency.
class CComboBoxSheet : public CListKindSheet {
public:
  CComboBoxSheet(CComboBoxCtrl& ctrl, CVyrDoc& doc)
      : CListKindSheet(ctrl, doc, ctrl.GetRecord(), IDS_ATTRIB_CAPTION_COMBOBOX) {
    // The default list and refresh pages are put into the base class's pointers, which is how the
    // base Fill and Read come to handle them. The format and replacement pages are this class's
    // own work.
    m_pFormat = Add<CAttribFormatPg>();
    m_pReplace = Add<CAttribReplacePg>();
    m_pDefaults = Add<CAttribDefaultListPg>();
    m_pRefresh = Add<CAttribRefreqPg>();
  }
  void Fill() override {
    CListKindSheet::Fill();
    FillFormat(*m_pFormat, m_rec);
    FillReplace(*m_pReplace, m_doc, m_rec);
  }
  void Read() override {
    ReadFormat(*m_pFormat, Sheet(), m_rec);
    CListKindSheet::Read();
    ReadReplace(*m_pReplace, m_rec);
  }

private:
  CAttribFormatPg* m_pFormat;
  CAttribReplacePg* m_pReplace;
};

// List box: ... value source, value format, default result, refresh
// frequency.
class CListBoxSheet : public CListKindSheet {
public:
  // Unlike the combo box, this kind gets no replacement page, so its record's replacements are
  // left alone.
  CListBoxSheet(CListBoxCtrl& ctrl, CVyrDoc& doc)
      : CListKindSheet(ctrl, doc, ctrl.GetRecord(), IDS_ATTRIB_CAPTION_LISTBOX) {
    m_pFormat = Add<CAttribFormatPg>();
    m_pDefaults = Add<CAttribDefaultListPg>();
    m_pRefresh = Add<CAttribRefreqPg>();
  }
  void Fill() override {
    CListKindSheet::Fill();
    FillFormat(*m_pFormat, m_rec);
  }
  void Read() override {
    ReadFormat(*m_pFormat, Sheet(), m_rec);
    CListKindSheet::Read();
  }

private:
  CAttribFormatPg* m_pFormat;
};

// List control: ... value source, list column format, default result,
// refresh frequency; whether the table may be edited in place.
class CListExtSheet : public CListKindSheet {
public:
  // The control is kept in its own type besides m_rec, because m_rec shows only the combo box part
  // of the record and the column formats lie outside it.
  CListExtSheet(CListExtCtrl& ctrl, CVyrDoc& doc)
      : CListKindSheet(ctrl, doc, ctrl.GetRecord(), LoadText(IDS_ATTRIB_CAPTION_LISTCTRL)), m_list(ctrl) {
    m_pFormatLC = Add<CAttribFormatLCPg>();
    m_pDefaults = Add<CAttribDefaultListPg>();
    m_pRefresh = Add<CAttribRefreqPg>();
  }
  void Fill() override {
    m_pGeneral->m_bOfferTableEditing = TRUE;
    // Whether the table may be edited is kept on the control itself and not in its record, so the
    // shared transfers do not carry it.
    m_pGeneral->m_bAllowTableEdit = m_list.m_bAllowTableEdit;
    CListKindSheet::Fill();
    FillFormatLC(*m_pFormatLC, m_doc, m_ctrl, m_list.GetRecord());
    // The lock is offered only while the list shows as a grid.
    auto* pOb = dynamic_cast<CVwListExtCtrlOb*>(m_doc.FindObjectByCtrlId(int(m_ctrl.GetControlID())));
    // The cast gives null for a missing object as well as for one of another class, and in both
    // cases the lock is not offered.
    m_pFormatLC->m_bShowLocked = pOb && pOb->m_settings.nListStyle == kListStyleGrid;
  }
  void Read() override {
    CListKindSheet::Read();
    m_list.m_bAllowTableEdit = m_pGeneral->m_bAllowTableEdit;
    // Brings the formats into line with the value source page before they are stored; after
    // ReadFormatLC it would change only the page.
    m_pFormatLC->SyncWithSourcePage(&Sheet());
    ReadFormatLC(*m_pFormatLC, m_list.GetRecord());
  }

private:
  CListExtCtrl& m_list;
  CAttribFormatLCPg* m_pFormatLC;
};

// Grid: ... value source (a SELECT statement only), list column format,
// refresh frequency; table editing and its commit scope.
class CGridSheet : public CListKindSheet {
public:
  CGridSheet(CGridCtrl& ctrl, CVyrDoc& doc)
      : CListKindSheet(ctrl, doc, ctrl.GetRecord(), LoadText(IDS_ATTRIB_CAPTION_GRID)), m_grid(ctrl) {
    // No default list page is added, so m_pDefaults stays null and the base class passes over the
    // default results.
    m_pFormatLC = Add<CAttribFormatLCPg>();
    m_pRefresh = Add<CAttribRefreqPg>();
  }
  void Fill() override {
    m_pGeneral->m_bOfferTableEditing = TRUE;
    m_pGeneral->m_bOfferCommitScope = TRUE;
    m_pGeneral->m_bAllowTableEdit = m_grid.m_bGridAllowTableEdit;
    // The stored scope is kept whether or not editing is allowed: a page
    // that does not show it must not reset it.
    m_pGeneral->m_nCommitScope = m_grid.GetRecord().m_wCommitScope;
    // Set ahead of the base Fill, which ends by describing the statement on this very page.
    m_pSource->m_bSelectOnly = TRUE;
    CListKindSheet::Fill();
    FillFormatLC(*m_pFormatLC, m_doc, m_ctrl, m_grid.GetRecord());
  }
  void Read() override {
    CListKindSheet::Read();
    // The editing flag goes to the control and the commit scope to its record, the same two places
    // Fill read them from.
    m_grid.m_bGridAllowTableEdit = m_pGeneral->m_bAllowTableEdit;
    m_grid.GetRecord().m_wCommitScope = WORD(m_pGeneral->m_nCommitScope);
    m_pFormatLC->SyncWithSourcePage(&Sheet());
    ReadFormatLC(*m_pFormatLC, m_grid.GetRecord());
  }

private:
  CGridCtrl& m_grid;
  CAttribFormatLCPg* m_pFormatLC;
};

// Check box: general, column, check-box values, replacement values.
class CCheckBoxSheet : public CControlSheet {
public:
  CCheckBoxSheet(CCheckBoxCtrl& ctrl, CVyrDoc& doc)
      : CControlSheet(ctrl, doc, IDS_ATTRIB_CAPTION_CHECKBOX), m_rec(ctrl.GetRecord()) {
    m_pGeneral = Add<CAttribGeneralPg>();
    m_pColumn = Add<CAttribColumnPg>();
    m_pValues = Add<CAttribCheckValuesPg>();
    m_pReplace = Add<CAttribReplacePg>();
  }
  void Fill() override {
    FillGeneral(*m_pGeneral, m_rec, m_ctrl.GetObjectName(&m_doc));
    FillColumn(*m_pColumn, m_doc, m_rec.m_binding);
    m_pColumn->m_bNoSourcePage = TRUE;
    CAttribCheckValuesPg& v = *m_pValues;
    // Fills the page's seven strings directly. They are passed by position and have one type, so
    // the compiler would not notice two of them swapped; the order here and in SetCheckBoxValues
    // must stay the same.
    m_rec.GetCheckBoxValues(v.m_strState, v.m_strOperator, v.m_strCompareValue, v.m_strCheckedValue,
                            v.m_strClearedValue, v.m_strCheckedReferValue, v.m_strClearedReferValue);
    FillReplace(*m_pReplace, m_doc, m_rec);
  }
  void Read() override {
    m_ctrl.SetObjectName(&m_doc, m_pGeneral->m_strName);
    ReadGeneral(*m_pGeneral, m_rec);
    m_rec.SetColumnBinding(ColumnOf(*m_pColumn));
    const CAttribCheckValuesPg& v = *m_pValues;
    // A check box that has no values keeps having none while nothing was
    // given: the entries the page shows it would change the stored form.
    if (m_rec.HasValues() || v.GivesValues())
      m_rec.SetCheckBoxValues(v.m_strState, v.m_strOperator, v.m_strCompareValue, v.m_strCheckedValue,
                              v.m_strClearedValue, v.m_strCheckedReferValue, v.m_strClearedReferValue);
    ReadReplace(*m_pReplace, m_rec);
  }

private:
  CCheckBoxAttributes& m_rec;
  CAttribGeneralPg* m_pGeneral;
  CAttribColumnPg* m_pColumn;
  CAttribCheckValuesPg* m_pValues;
  CAttribReplacePg* m_pReplace;
};

// LOB image: LOB general, column (large-object columns only), LOB format.
class CLOBImageSheet : public CControlSheet {
public:
  CLOBImageSheet(CLOBImageCtrl& ctrl, CVyrDoc& doc)
      : CControlSheet(ctrl, doc, LoadText(IDS_ATTRIB_CAPTION_LOB)), m_rec(ctrl.GetRecord()) {
    m_pGeneral = Add<CAttribGnrlLobPg>();
    m_pColumn = Add<CAttribColumnPg>();
    m_pFormat = Add<CAttribFmtLobPg>();
    // The format page is given the general page of the same sheet, so this has to wait until both
    // have been made.
    m_pFormat->m_pDisplayPage = m_pGeneral;
  }
  void Fill() override {
    m_pGeneral->m_strName = m_ctrl.GetObjectName(&m_doc);
    m_pGeneral->m_nDisplay = m_rec.m_nDisplay;
    m_pGeneral->m_bAllowExternalView = m_rec.m_bAllowExternalViewing;
    m_pGeneral->m_bAllowMenuTools = m_rec.m_bAllowMenuTools;
    FillColumn(*m_pColumn, m_doc, m_rec.m_binding);
    m_pColumn->m_bNoSourcePage = TRUE;
    m_pColumn->m_bLobOnly = TRUE;
    FillFormat();
  }
  void Read() override {
    m_ctrl.SetObjectName(&m_doc, m_pGeneral->m_strName);
    m_rec.m_nDisplay = m_pGeneral->m_nDisplay;
    m_rec.m_bAllowExternalViewing = m_pGeneral->m_bAllowExternalView;
    m_rec.m_bAllowMenuTools = m_pGeneral->m_bAllowMenuTools;
    m_rec.SetColumnBinding(ColumnOf(*m_pColumn));
    ReadFormat();
  }

private:
  // Each option copied here has its counterpart in ReadFormat. A new one needs a line in both:
  // missing here, the page's default would overwrite the record on OK; missing there, the choice
  // would be dropped.
  void FillFormat() {
    CAttribFmtLobPg& f = *m_pFormat;
    f.m_nPictureFormat = m_rec.m_nPictureFormat;
    f.m_nPicturePresentation = m_rec.m_nPicturePresentation;
    f.m_nStretchMode = m_rec.m_nStretchMode;
    f.m_nRasterOperation = m_rec.m_nRasterOperation;
    f.m_nTextScrollBars = m_rec.m_nTextScrollBars;
    f.m_nTextAlignment = m_rec.m_nTextAlignment;
    f.m_bReplaceNonPrintable = m_rec.m_bReplaceNonPrintable;
    f.m_bTextReadOnly = m_rec.m_bTextReadOnly;
    f.m_bKeepSelection = m_rec.m_bKeepSelection;
    f.m_bWordWrap = m_rec.m_bWordWrap;
    f.m_nMultimediaFormat = m_rec.m_nMultimediaFormat;
    f.m_nMultimediaButtons = m_rec.m_nMultimediaButtons;
    f.m_bShowTrackBar = m_rec.m_bShowTrackBar;
    f.m_bShowErrors = m_rec.m_bShowErrors;
    f.m_bPlayOnFetch = m_rec.m_bPlayOnFetch;
    f.m_bRewindAtEnd = m_rec.m_bRewindAtEnd;
    // A file shown by the form's object needs the options without a column.
    auto* pOb = dynamic_cast<CVwLOBImageOb*>(m_doc.FindObjectByCtrlId(int(m_ctrl.GetControlID())));
    // This only informs the page. The file belongs to the form's object, and ReadFormat stores
    // nothing for it.
    f.m_bFileAttached = pOb && !pOb->m_strFileName.IsEmpty();
  }
  void ReadFormat() {
    const CAttribFmtLobPg& f = *m_pFormat;
    m_rec.m_nPictureFormat = f.m_nPictureFormat;
    m_rec.m_nPicturePresentation = f.m_nPicturePresentation;
    m_rec.m_nStretchMode = f.m_nStretchMode;
    m_rec.m_nRasterOperation = f.m_nRasterOperation;
    m_rec.m_nTextScrollBars = f.m_nTextScrollBars;
    m_rec.m_nTextAlignment = f.m_nTextAlignment;
    m_rec.m_bReplaceNonPrintable = f.m_bReplaceNonPrintable;
    m_rec.m_bTextReadOnly = f.m_bTextReadOnly;
    m_rec.m_bKeepSelection = f.m_bKeepSelection;
    m_rec.m_bWordWrap = f.m_bWordWrap;
    m_rec.m_nMultimediaFormat = f.m_nMultimediaFormat;
    m_rec.m_nMultimediaButtons = f.m_nMultimediaButtons;
    m_rec.m_bShowTrackBar = f.m_bShowTrackBar;
    m_rec.m_bShowErrors = f.m_bShowErrors;
    m_rec.m_bPlayOnFetch = f.m_bPlayOnFetch;
    m_rec.m_bRewindAtEnd = f.m_bRewindAtEnd;
  }

  CLOBImageAttributes& m_rec;
  CAttribGnrlLobPg* m_pGeneral;
  CAttribColumnPg* m_pColumn;
  CAttribFmtLobPg* m_pFormat;
};

// Command button: name, button action, advanced. The advanced page keeps
// account of the sub-action records made and dropped while the sheet is
// open: the dropped ones go after OK, the made ones after Cancel.
class CActionBtnSheet : public CControlSheet {
public:
  CActionBtnSheet(CActionBtnCtrl& ctrl, CVyrDoc& doc)
      : CControlSheet(ctrl, doc, IDS_ATTRIB_CAPTION_BUTTON), m_rec(ctrl.GetRecord()) {
    m_pName = Add<CAttribNamePg>();
    // The name page's constructor switches the check off. It is switched on here because this
    // sheet writes the name back, so an empty or taken name must not get past the page.
    m_pName->m_nameCheck.bRequired = TRUE;
    m_pAction = Add<CAttribBtnActionPg>();
    m_pAdvanced = Add<CAttribAdvBtnPg>();
    // Set here and not in Fill, so that the page knows its form before InitChildPageMap is called.
    m_pAdvanced->m_pDoc = &doc;
    Sheet().m_bLastPageIsAdvanced = TRUE;
    m_pAdvanced->InitChildPageMap();
  }
  void Fill() override {
    m_pName->m_strName = m_ctrl.GetObjectName(&m_doc);
    m_pName->m_strCaption = m_ctrl.GetObjectText(&m_doc);
    // The record itself does the transfer for these two pages, as ReadPages does on the way back.
    m_rec.FillPages(*m_pAction, *m_pAdvanced);
  }
  void Read() override {
    m_ctrl.SetObjectName(&m_doc, m_pName->m_strName);
    m_ctrl.SetObjectText(&m_doc, m_pName->m_strCaption);
    m_rec.ReadPages(*m_pAction, *m_pAdvanced);
  }
  // The record takes over the page's sub-actions at Apply as at OK: those
  // taken out go, those made are the record's.
  void Apply() override {
    // The record is rewritten from the pages first; only then are the sub-actions that were taken
    // out deleted, so that none is destroyed while the record may still refer to it.
    Read();
    m_pAdvanced->DeleteRemovedSubActions();
  }
  // Follows the base Run and adds one duty: on Cancel the sub-actions made in the sheet have no
  // owner and are deleted. The result then tells whether an earlier Apply changed the control.
  BOOL Run() override {
    OfferNameChecks();
    Fill();
    if (Sheet().DoModal() != IDOK) {
      m_pAdvanced->DeleteAddedSubActions();
      return Applied();
    }
    Apply();
    return TRUE;
  }

private:
  CActionBtnAttributes& m_rec;
  CAttribNamePg* m_pName;
  CAttribBtnActionPg* m_pAction;
  CAttribAdvBtnPg* m_pAdvanced;
};

// Label: general, column, replacement values, shown empty; nothing is
// kept, and the answer is TRUE either way.
class CLabelSheet : public CControlSheet {
public:
  // Built with an empty caption text, as no string id is given for this kind.
  CLabelSheet(CLabelCtrl& ctrl, CVyrDoc& doc) : CControlSheet(ctrl, doc, CString()) {
    // The name only lets the general page be left with OK; nothing of the
    // pages is kept.
    Add<CAttribGeneralPg>()->m_strName = ctrl.GetObjectName(&doc);
    Add<CAttribColumnPg>();
    Add<CAttribReplacePg>();
  }
  // Skips Fill, Apply and OfferNameChecks. As the page is never told the other objects' names, its
  // check can refuse nothing but an empty name.
  BOOL Run() override {
    Sheet().DoModal();
    return TRUE;
  }
};

// A descriptor without a sheet of its own: the name page alone, empty;
// nothing is taken back.
class CPlainSheet : public CControlSheet {
public:
  // Uses the base Run unchanged. The name page starts with its check switched off, so the empty
  // name shown does not keep the user from pressing OK.
  CPlainSheet(CFormCtrl& ctrl, CVyrDoc& doc) : CControlSheet(ctrl, doc, IDS_ATTRIB_CAPTION_PLAIN) {
    Add<CAttribNamePg>();
  }
};

// The one editor object registered with the form model. Its address also serves to tell whether it
// is still the registered one.
CControlSheets g_sheets;

// Takes over the sheet, so the sheet and its pages are destroyed when this returns, whichever way
// the dialog ended. A null sheet counts as no change.
BOOL RunSheet(std::unique_ptr<CControlSheet> pSheet) { return pSheet ? pSheet->Run() : FALSE; }

}  // namespace

// ---- CControlSheet ----

CControlSheet::CControlSheet(CFormCtrl& ctrl, CVyrDoc& doc, UINT nIDCaption)
    : m_ctrl(ctrl), m_doc(doc), m_sheet(nIDCaption) {
  // Called by the sheet when the user applies, long after construction, so the virtual Apply it
  // leads to is that of the derived sheet. The lambda holds this object's address, so the object
  // must stay where it is.
  m_sheet.m_onApplied = [this] { ApplyNow(); };
}
CControlSheet::CControlSheet(CFormCtrl& ctrl, CVyrDoc& doc, const CString& strCaption)
    : m_ctrl(ctrl), m_doc(doc), m_sheet(LPCTSTR(strCaption)) {
  m_sheet.m_onApplied = [this] { ApplyNow(); };
}

// Remembers that the control has been changed: with Apply pressed and then Cancel, Run still has
// to report a change to its caller.
void CControlSheet::ApplyNow() {
  Apply();
  m_bApplied = TRUE;
}
CControlSheet::~CControlSheet() = default;

// Collects the names already in use and gives them to the pages that check one. The list is made
// once, before the dialog opens, and is not renewed while it is shown.
void CControlSheet::OfferNameChecks() {
  // The control's own object is the one its name is read from and written to.
  const CCorvelOb* pOwn = m_doc.FindObjectByCtrlId(int(m_ctrl.GetControlID()));
  CStringArray names;
  for (INT_PTR i = 0; i < m_doc.GetObCount(); ++i) {
    CCorvelOb* pOb = m_doc.GetOb(i);
    // The control's own object is left out both by its id and by the control it stands for;
    // otherwise keeping the present name would be refused as taken. Objects without a name have
    // nothing to clash with.
    if (pOb != pOwn && GetObjectCtrl(pOb) != &m_ctrl && !pOb->GetCode().IsEmpty()) names.Add(pOb->GetCode());
  }
  // Picks the pages that carry a name check by their class; the others are passed over. A new page
  // class with a name check needs a branch here, or it would never learn the other names.
  for (const auto& p : m_pages) {
    CControlNameCheck* pCheck = nullptr;
    if (auto* pGeneral = dynamic_cast<CAttribGeneralPg*>(p.get())) pCheck = &pGeneral->m_nameCheck;
    else if (auto* pLob = dynamic_cast<CAttribGnrlLobPg*>(p.get())) pCheck = &pLob->m_nameCheck;
    else if (auto* pName = dynamic_cast<CAttribNamePg*>(p.get())) pCheck = &pName->m_nameCheck;
    if (pCheck) pCheck->otherNames.Copy(names);
  }
}

BOOL CControlSheet::Run() {
  // The names must be in place before the dialog opens, since a page checks its name when it is
  // left.
  OfferNameChecks();
  Fill();
  // Cancel drops what was not applied; what was is the control's.
  if (m_sheet.DoModal() != IDOK) return Applied();
  // Runs on OK even if the same values were applied before. It calls Apply and not ApplyNow,
  // because TRUE is returned here in any case.
  Apply();
  return TRUE;
}

// Only builds the sheet; nothing is filled or shown until Run. The first cast that succeeds
// decides, so a class must be tested before the classes it derives from.
std::unique_ptr<CControlSheet> MakeControlSheet(CFormCtrl& ctrl, CVyrDoc& doc) {
  // The most derived classes first: a grid is a list control is a combo box.
  if (auto* p = dynamic_cast<CGridCtrl*>(&ctrl)) return std::make_unique<CGridSheet>(*p, doc);
  if (auto* p = dynamic_cast<CListExtCtrl*>(&ctrl)) return std::make_unique<CListExtSheet>(*p, doc);
  if (auto* p = dynamic_cast<CListBoxCtrl*>(&ctrl)) return std::make_unique<CListBoxSheet>(*p, doc);
  if (auto* p = dynamic_cast<CComboBoxCtrl*>(&ctrl)) return std::make_unique<CComboBoxSheet>(*p, doc);
  if (auto* p = dynamic_cast<CCheckBoxCtrl*>(&ctrl)) return std::make_unique<CCheckBoxSheet>(*p, doc);
  // Tested after the list kinds and the check box: one of those that is also a text box would
  // otherwise get this plainer sheet.
  if (auto* p = dynamic_cast<CTextBoxCtrl*>(&ctrl)) return std::make_unique<CTextBoxSheet>(*p, doc);
  if (auto* p = dynamic_cast<CLOBImageCtrl*>(&ctrl)) return std::make_unique<CLOBImageSheet>(*p, doc);
  if (auto* p = dynamic_cast<CActionBtnCtrl*>(&ctrl)) return std::make_unique<CActionBtnSheet>(*p, doc);
  if (auto* p = dynamic_cast<CLabelCtrl*>(&ctrl)) return std::make_unique<CLabelSheet>(*p, doc);
  // A control of none of these classes still gets a sheet, so the result is never null.
  return std::make_unique<CPlainSheet>(ctrl, doc);
}

// ---- CControlSheets ----

// Every kind goes through the one mapping from descriptor to sheet.
BOOL CControlSheets::EditTextBox(CTextBoxCtrl& ctrl, CVyrDoc& doc) { return RunSheet(MakeControlSheet(ctrl, doc)); }
// The sheet follows the object's actual class and not the method called: a grid passed in here as
// a combo box gets the grid sheet.
BOOL CControlSheets::EditComboBox(CComboBoxCtrl& ctrl, CVyrDoc& doc) { return RunSheet(MakeControlSheet(ctrl, doc)); }
BOOL CControlSheets::EditListBox(CListBoxCtrl& ctrl, CVyrDoc& doc) { return RunSheet(MakeControlSheet(ctrl, doc)); }
BOOL CControlSheets::EditListExt(CListExtCtrl& ctrl, CVyrDoc& doc) { return RunSheet(MakeControlSheet(ctrl, doc)); }
BOOL CControlSheets::EditGrid(CGridCtrl& ctrl, CVyrDoc& doc) { return RunSheet(MakeControlSheet(ctrl, doc)); }
BOOL CControlSheets::EditCheckBox(CCheckBoxCtrl& ctrl, CVyrDoc& doc) { return RunSheet(MakeControlSheet(ctrl, doc)); }
BOOL CControlSheets::EditLOBImage(CLOBImageCtrl& ctrl, CVyrDoc& doc) { return RunSheet(MakeControlSheet(ctrl, doc)); }
BOOL CControlSheets::EditActionBtn(CActionBtnCtrl& ctrl, CVyrDoc& doc) { return RunSheet(MakeControlSheet(ctrl, doc)); }
BOOL CControlSheets::EditLabel(CLabelCtrl& ctrl, CVyrDoc& doc) { return RunSheet(MakeControlSheet(ctrl, doc)); }
BOOL CControlSheets::EditPlain(CFormCtrl& ctrl, CVyrDoc& doc) { return RunSheet(MakeControlSheet(ctrl, doc)); }

// From this call on the form model has an editor to open; it keeps only the address, which stays
// valid because the object is global.
void InstallControlSheets() { FormModelSetAttributesEditor(&g_sheets); }
void RemoveControlSheets() {
  // The registration is cleared only while it is still this object, so an editor installed later
  // by someone else is not removed.
  if (FormModelAttributesEditor() == &g_sheets) FormModelSetAttributesEditor(nullptr);
}

}  // namespace vyr
