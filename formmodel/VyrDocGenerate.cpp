// Generated forms: a title, a caption and a bound edit per column of the
// primary table and a column of buttons, laid out on the placement grid the
// screen import shares.
#include <algorithm>
#include <vector>

#include "afx/WinApp.h"
#include "formmodel/ActionBtnCtrl.h"
#include "formmodel/FormModelHost.h"
#include "formmodel/FormObjectCtrl.h"
#include "formmodel/Table.h"
#include "formmodel/TextBoxCtrl.h"
#include "formmodel/VyrDoc.h"
#include "foundations/KoltWrappers.h"
#include "ui/DC.h"
#include "ui/GdiObject.h"
#include "ui/View.h"
#include "ui/Wnd.h"
#include "velmora/CorvelFormObs.h"
#include "velmora/CorvelOb.h"
#include "velmora/CorvelView.h"
#include "velmora/ExtLF.h"
#include "win32/Win32.h"

namespace {

// The designer's string table has these texts; the fallbacks serve a
// program without it.
constexpr UINT kIdsTableCaption = 33022;  // "表格"
constexpr UINT kIdsTitleFont = 33020;
constexpr UINT kIdsTitleCode = 33019;  // "lblTableName"
constexpr UINT kIdsLabelPrefix = 33007;
constexpr UINT kIdsEditPrefix = 32989;
constexpr UINT kIdsButtonPrefix = 32988;

CString GeneratorText(UINT nId, const char* pszFallback) {
  CString s;
  if (!s.LoadString(nId) || s.IsEmpty()) s = pszFallback;
  return s;
}

// Text width in bytes of the double-byte code pages the layout was made
// for: one for an ASCII character, two for any other.
int DoubleByteLength(const CString& str) {
  int n = 0;
  for (int i = 0; i < str.GetLength(); ++i) {
    const auto c = static_cast<unsigned char>(str[i]);
    if (c < 0x80) ++n;
    else if ((c & 0xC0) != 0x80) n += 2;  // a lead byte; continuation bytes count with it
  }
  return n;
}

IGeneratedFormView* GeneratedFormViewOf(const CDocument& doc, CView*& pView) {
  POSITION pos = doc.GetFirstViewPosition();
  pView = pos ? doc.GetNextView(pos) : nullptr;
  return dynamic_cast<IGeneratedFormView*>(pView);
}

// The running program's frame object class (the library's where none is
// registered): a form made before its window shows has none yet.
CCorvelFrameOb* NewGeneratedFrameOb() {
  CObject* pOb = CRuntimeClass::CreateObject("CVyrFrameOb");
  if (auto* pFrameOb = dynamic_cast<CCorvelFrameOb*>(pOb)) return pFrameOb;
  delete pOb;
  return new CCorvelFrameOb;
}

// TRUE for a character column of binary data (no CCSID): its edit shows
// the bytes as hexadecimal digits, and only an edit that says so turns the
// digits back into bytes when a row is written.
BOOL IsBitDataColumn(const CTable* pTable, SHORT nColumn) {
  IAColumns* pColumns = pTable ? pTable->GetColumns() : nullptr;
  if (!pColumns || !pColumns->m_lpDispatch) return FALSE;
  COleVariant index;
  index.vt = VT_I2;
  index.iVal = nColumn;
  IAColumn column(pColumns->Item(index), TRUE);
  if (!column.m_lpDispatch || IAError(column.m_lpDispatch, FALSE).GetIsError()) return FALSE;
  return !column.GetBoolProperty10() && column.GetCcsid() == -1;
}

// The progress bar ends however generation is left.
struct CGenerateProgressEnd {
  ~CGenerateProgressEnd() { FormModelHost().EndProgress(); }
};

constexpr int kHorzAnchorRight = 1;
constexpr int kHorzAnchorStretch = 2;
constexpr WORD kAlignCentre = 6;

void SetHorzAnchor(CCorvelOb* pOb, LONG nHorz) {
  LONG nOldHorz = 0, nVert = 0;
  GetObjectAnchors(pOb, nOldHorz, nVert);
  SetObjectAnchors(pOb, nHorz, nVert);
}

CCorvelView* FirstCorvelView(const CDocument& doc) {
  POSITION pos = doc.GetFirstViewPosition();
  return pos ? dynamic_cast<CCorvelView*>(doc.GetNextView(pos)) : nullptr;
}

// Every generated object is named as the form names any object it is
// given: the name wanted when the form holds none like it in any letter
// case, else numbered apart (a column TABLENAME beside the title
// lblTableName, two captions alike), so that a generated form is stored
// as it comes. A colon, which a reference to a control ("[name:column]")
// would take for its column's, becomes an underscore.
void NameGenerated(CCorvelView* pView, CCorvelOb* pOb, CString strWant) {
  strWant.Replace(':', '_');
  pOb->SetCode(pView ? pView->MakeUniqueCode(pOb, strWant) : strWant, -1);
}

}  // namespace

void CVyrDoc::PlaceObject(CCorvelOb* pOb, double dRow, int nCol, int nWidth, int nHeight) {
  const int nLeft = 8 * nCol;
  const int nTop = int(32.0 * dRow);
  const CRect rect(nLeft, nTop, nLeft + nWidth, nTop + nHeight);
  pOb->SetRect(rect);
  m_nImport[1] = std::max<LONG>(m_nImport[1], rect.right);
  m_nImport[2] = std::max<LONG>(m_nImport[2], rect.bottom);
  m_nImport[0] = LONG(dRow);
  POSITION pos = GetFirstViewPosition();
  if (auto* pView = pos ? dynamic_cast<CCorvelView*>(GetNextView(pos)) : nullptr) pView->Add(pOb, TRUE, nullptr);
}

BOOL CVyrDoc::GenerateFromTable(const CString& strServer, const std::vector<CColumnBinding>& columns,
                                const CStringArray& actions) {
  CView* pWnd = nullptr;
  IGeneratedFormView* pView = GeneratedFormViewOf(*this, pWnd);
  if (!pView) return FALSE;
  const CGenerateProgressEnd progressEnd;
  if (!GetViewOb()) return FALSE;
  // Unbounded while objects are placed; sized to them at the end.
  GetViewOb()->m_nWidth = 2147483647;
  GetViewOb()->m_nHeight = 2147483647;
  GetViewOb()->m_bScroll = 1;

  if (IAServer* pServer = FormModelHost().FindServer(strServer)) {
    if (CWinApp* pApp = AfxGetApp()) pApp->WriteProfileString("Options", "DefaultServer", strServer);
    m_pPanel->SetServerObject(pServer);
  }

  CString strTitleCode;
  if (!GenerateColumnControls(columns, pView, strTitleCode)) return FALSE;
  GenerateButtons(actions, pView);

  const LONG nWidth = m_nImport[1] + 10, nHeight = m_nImport[2] + 10;
  if (!GetFrameOb()) SetFrameOb(NewGeneratedFrameOb());
  GetFrameOb()->m_nWidth = nWidth;
  GetFrameOb()->m_nHeight = nHeight;
  GetViewOb()->m_nWidth = nWidth;
  GetViewOb()->m_nHeight = nHeight;

  if (auto* pCorvelView = dynamic_cast<CCorvelView*>(pWnd)) {
    pCorvelView->Deselect();
    if (CCorvelOb* pTitle = pCorvelView->GetObByCode(strTitleCode)) {
      CRect rect = pTitle->GetRect();
      rect.right = m_nImport[1];
      pTitle->SetRect(rect);
      pTitle->SetAlign(kAlignCentre);
      SetHorzAnchor(pTitle, kHorzAnchorStretch);
    }
  }
  pView->EndGeneratedForm();
  return TRUE;
}

BOOL CVyrDoc::GenerateColumnControls(const std::vector<CColumnBinding>& columns, IGeneratedFormView* pView,
                                     CString& strTitleCode) {
  auto* pWnd = dynamic_cast<CWnd*>(pView);
  const CTable* pTable = m_pPanel->GetPrimaryTable();
  CString strQualified;
  if (pTable) pTable->GetQualifiedName(strQualified);

  CCorvelOb* pTitle = pView->NewGeneratedLabel();
  pView->AdoptGeneratedObject(pTitle);
  pTitle->SetParentView(pWnd);
  const CString strTitle = GeneratorText(kIdsTableCaption, "表格") + " " + strQualified;
  pTitle->SetText(strTitle);
  pTitle->SetAlign(0);
  // The title has a font of its own, not the one new objects take.
  CExtLF titleFont;
  if (titleFont.LoadText(GeneratorText(kIdsTitleFont, "-16,0,0,0,700,0,0,0,0,1,2,1,34,新細明體")))
    pTitle->SetFont(titleFont);
  CCorvelView* pCorvelView = FirstCorvelView(*this);
  NameGenerated(pCorvelView, pTitle, GeneratorText(kIdsTitleCode, "lblTableName"));
  strTitleCode = pTitle->GetCode();
  PlaceObject(pTitle, 0.3, 1, 8 * DoubleByteLength(strTitle), 41);

  const CString strLabelPrefix = GeneratorText(kIdsLabelPrefix, "lbl");
  const CString strEditPrefix = GeneratorText(kIdsEditPrefix, "edt");
  if (pWnd) pWnd->BeginWaitCursor();
  FormModelHost().BeginProgress(UINT(columns.size()), FALSE);
  BOOL bCancelled = FALSE;
  // Only Escape pressed while the columns are made counts, not a key still
  // down from the wizard that asked for them.
  CKeyPressPoll escape(VK_ESCAPE);
  for (size_t i = 0; i < columns.size(); ++i) {
    // Escape between two columns ends the generation; the form is left
    // half made for the caller to throw away.
    if (escape.Pressed()) {
      bCancelled = TRUE;
      break;
    }
    const double dRow = double(i) + 2;
    const CColumnBinding& binding = columns[i];
    CNumericFormat format;
    CString strName;
    // A column the component cannot describe still gets its controls,
    // named after its place in the table so that no two names repeat.
    if (!GetColumnInfo(SHORT(binding.nColumnIndex), strName, format) || strName.IsEmpty())
      strName.Format("COL%ld", long(binding.nColumnIndex) + 1);

    CCorvelOb* pLabel = pView->NewGeneratedLabel();
    pView->AdoptGeneratedObject(pLabel);
    pLabel->SetParentView(pWnd);
    NameGenerated(pCorvelView, pLabel, strLabelPrefix + strName);
    PlaceObject(pLabel, dRow, 1, 100, 20);
    pLabel->SetText(strName + ":");
    pLabel->SetAlign(0);

    // The view gives the edit its text-box descriptor.
    CCorvelOb* pEdit = pView->NewGeneratedEdit();
    pView->AdoptGeneratedObject(pEdit);
    pEdit->SetParentView(pWnd);
    if (auto* pCtrlOb = dynamic_cast<CCorvelCtrl*>(pEdit))
      pCtrlOb->m_dwStyle2 &= ~DWORD(ES_CENTER | ES_RIGHT);
    pEdit->SetAlign(0);
    SetHorzAnchor(pEdit, kHorzAnchorStretch);
    NameGenerated(pCorvelView, pEdit, strEditPrefix + strName);
    PlaceObject(pEdit, dRow, 15, 125, 24);

    if (auto* pCtrl = dynamic_cast<CTextBoxCtrl*>(GetObjectCtrl(pEdit))) {
      CTextBoxAttributes& record = pCtrl->GetRecord();
      record.SetColumnBinding(binding);
      if (format.bNumeric) record.m_nDecimals = format.nDecimals;
      if (IsBitDataColumn(pTable, SHORT(binding.nColumnIndex))) record.m_bHexFormat = TRUE;
    }
    FormModelHost().StepProgress();
  }
  if (pWnd) pWnd->EndWaitCursor();
  return !bCancelled;
}

BOOL CVyrDoc::GetColumnInfo(SHORT nColumn, CString& strName, CNumericFormat& format) {
  const CTable* pTable = m_pPanel->GetPrimaryTable();
  IAColumns* pColumns = pTable ? pTable->GetColumns() : nullptr;
  if (!pColumns || !pColumns->m_lpDispatch) return FALSE;
  COleVariant index;
  index.vt = VT_I2;
  index.iVal = nColumn;
  IAColumn column(pColumns->Item(index), TRUE);
  if (!column.m_lpDispatch) return FALSE;
  {
    // The component answers a column it cannot give with an error object,
    // whose text nobody is shown.
    IAError error(column.m_lpDispatch, FALSE);
    if (error.GetIsError()) {
      CString strError;
      error.GetDescription(strError);
      return FALSE;
    }
  }
  IAServer* pServer = m_pPanel->GetServerObject();
  if (pServer && pServer->GetServerType() == 15)
    strName = column.GetName();
  else
    strName = column.GetQuotedName(SHORT(m_pPanel->GetIdentifierQuote()));
  if (column.GetBoolProperty10()) {
    format.bNumeric = 1;
    switch (column.GetSqlType()) {
      case 480:
      case 481: {
        char szDigits[16] = {};
        if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IDIGITS, szDigits, int(sizeof(szDigits))) > 0)
          format.nDecimals = LONG(std::atoi(szDigits));
        break;
      }
      // Numeric columns keep their scale as decimal ones do: shown with
      // fewer places, a value would be written back rounded.
      case 484:
      case 485:
      case 504:
      case 505:
        format.nDecimals = column.GetScale();
        break;
      default:
        break;
    }
  }
  return TRUE;
}

BOOL CVyrDoc::GenerateButtons(const CStringArray& actions, IGeneratedFormView* pView) {
  auto* pWnd = dynamic_cast<CWnd*>(pView);
  const CString strButtonPrefix = GeneratorText(kIdsButtonPrefix, "btn");
  CClientDC dc(pWnd);
  CFont font;
  CFont* pOldFont = nullptr;
  int nWidth = 20;
  CCorvelView* pCorvelView = FirstCorvelView(*this);
  std::vector<CCorvelOb*> buttons;
  for (INT_PTR j = 0; j < actions.GetSize(); ++j) {
    const CString& strCaption = actions[j];
    // The view gives the button its descriptor and the font new objects
    // take, which the captions are measured in.
    CCorvelOb* pButton = pView->NewGeneratedButton();
    pView->AdoptGeneratedObject(pButton);
    pButton->SetParentView(pWnd);
    pButton->SetText(strCaption);
    SetHorzAnchor(pButton, kHorzAnchorRight);
    NameGenerated(pCorvelView, pButton, strButtonPrefix + strCaption);
    buttons.push_back(pButton);
    if (j == 0) {
      LOGFONT lf{};
      pButton->GetLogFont(&lf);
      if (font.CreateFontIndirect(&lf)) pOldFont = dc.SelectObject(&font);
    }
    const CSize extent = dc.GetTextExtent(strCaption);
    if (extent.cx > nWidth - 30) nWidth = int(extent.cx) + 30;
    PlaceObject(pButton, double(j) + 2, 35, nWidth, 27);
    if (auto* pCtrl = dynamic_cast<CActionBtnCtrl*>(GetObjectCtrl(pButton)))
      pCtrl->GetRecord().m_strAction = strCaption;
  }
  // Every button as wide as the widest caption needs.
  for (CCorvelOb* pButton : buttons) {
    CRect rect = pButton->GetRect();
    rect.right = rect.left + nWidth;
    pButton->SetRect(rect);
  }
  if (pOldFont) dc.SelectObject(pOldFont);
  return TRUE;
}
