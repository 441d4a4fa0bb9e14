// The designer's list and grid objects: every display property shown as
// stored and stored as chosen, the property lists (AllowEditTable only for
// a list fed by a SELECT statement), their bytes read and written again
// unchanged, copies with their own descriptors, and their windows on the
// design surface (a list window per style, the design grid for grid view
// and for a grid), recreated after a property change.
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "DesignSurfaceFixture.h"
#include "designer/DesignGridWnd.h"
#include "designer/VwListGridObs.h"
#include "formmodel/ComboBoxAttributes.h"
#include "formmodel/ListExtCtrl.h"
#include "fuzz/EveryClass.h"
#include "ui/ImageList.h"
#include "res/vyr/resource.h"
#include "ui/ListCtrl.h"
#include "velmora/VelmoraRes.h"
#include "vyrapp/VyrObjectsHost.h"
#include "vyrapp/VyrPropertyDlg.h"

// Qt last: its keyword macros would break the headers above.
#include <QTest>

namespace {

using namespace vyr;
using listgridtest::DesignSurfaceFixture;

struct PropCase {
  UINT nID;
  const char* name;  // the property's string
  std::vector<LONG> values;  // the choices in offered order
  std::function<LONG(const CCorvelOb&)> get;
};

const CListCtrlSettings& LS(const CCorvelOb& ob) { return dynamic_cast<const CVwListExtCtrlOb&>(ob).m_settings; }
const CGridCtrlSettings& GS(const CCorvelOb& ob) { return dynamic_cast<const CVwGridCtrlOb&>(ob).m_settings; }

const std::vector<PropCase>& ListCases() {
  static const std::vector<PropCase> cases = {
      {30000, "ListStyle", {0, 1, 2, 3, 4}, [](const CCorvelOb& o) { return LONG(LS(o).nListStyle); }},
      {30010, "ShowIcon", {0, 1}, [](const CCorvelOb& o) { return LONG(LS(o).bShowIcon); }},
      {30020, "IconView", {0, 1, 2, 3, 4}, [](const CCorvelOb& o) { return LONG(LS(o).nIconView); }},
      {30030, "ShowGrid", {0, 1}, [](const CCorvelOb& o) { return LONG(LS(o).bShowGrid); }},
      {30040, "ShowCheckBoxes", {0, 1}, [](const CCorvelOb& o) { return LONG(LS(o).bShowCheckBoxes); }},
      {30050, "MouseTrack", {0, 1}, [](const CCorvelOb& o) { return LONG(LS(o).bMouseTrack); }},
      {30060, "AllowEditTable", {0, 1}, [](const CCorvelOb& o) { return LONG(LS(o).bAllowEditTable); }},
  };
  return cases;
}

const std::vector<PropCase>& GridCases() {
  static const std::vector<PropCase> cases = {
      {30030, "ShowGrid", {0, 1}, [](const CCorvelOb& o) { return LONG(GS(o).bShowGrid); }},
      {30035, "ShowColumnHeaders", {0, 1}, [](const CCorvelOb& o) { return LONG(GS(o).bShowColumnHeaders); }},
      {30036, "ShowRowHeaders", {0, 1}, [](const CCorvelOb& o) { return LONG(GS(o).bShowRowHeaders); }},
      {30060, "AllowEditTable", {0, 1}, [](const CCorvelOb& o) { return LONG(GS(o).bAllowEditTable); }},
  };
  return cases;
}

void MakeSelectSource(CVwListExtCtrlOb& ob) {
  CString strSelect;
  ASSERT_TRUE(strSelect.LoadString(32937));
  static_cast<CListExtCtrl*>(ob.GetCtrl())->GetRecord().m_strValueSource = strSelect;
}

// Each choice set through the item is stored, survives the archive and
// shows again in a new item.
void CheckChoices(CCorvelOb& ob, const PropCase& c) {
  SCOPED_TRACE(c.name);
  CString strName;
  ASSERT_TRUE(strName.LoadString(c.nID));
  EXPECT_EQ(strName, c.name);
  for (LONG v : c.values) {
    std::unique_ptr<CPropOb> p(ob.GetPropByID(c.nID));
    ASSERT_TRUE(p);
    auto* pCombo = dynamic_cast<CPropCombo*>(p.get());
    ASSERT_TRUE(pCombo);
    ASSERT_EQ(pCombo->GetElemCount(), INT_PTR(c.values.size()));
    for (INT_PTR i = 0; i < pCombo->GetElemCount(); ++i) EXPECT_EQ(pCombo->GetElemValue(i), c.values[size_t(i)]);
    CString s;
    s.Format("%d", int(v));
    p->SetValueText(s);
    p->Apply();
    EXPECT_EQ(c.get(ob), v);
    std::unique_ptr<CPropOb> again(ob.GetPropByID(c.nID));
    EXPECT_EQ(again->GetValueText(), s);
    EXPECT_FALSE(again->IsChanged());
    std::unique_ptr<CCorvelOb> read(CorvelLoadOb([&] {
      CCorvelBytes b;
      CorvelStoreOb(&ob, b);
      return b;
    }()));
    EXPECT_EQ(c.get(*read), v);
  }
}

class ListGridObsTest : public DesignSurfaceFixture {
protected:
  // The design grid window of pOb, painted.
  CDesignGridWnd* GridOf(CCorvelCtrl* pOb) {
    auto* pGrid = dynamic_cast<CDesignGridWnd*>(pOb->GetCtrlWnd());
    if (!pGrid) return nullptr;
    pGrid->Invalidate();
    pGrid->UpdateWindow();
    AfxPumpMessages();
    return pGrid;
  }
  // The mouse over the grid window goes to it, as the desktop sends it
  // to the window under the pointer; what happens next is the program's.
  static QWidget* W(CDesignGridWnd& grid) { return grid.GetQWidget(); }
  static QPoint At(CDesignGridWnd&, CPoint pt) { return QPoint(pt.x, pt.y); }
  // The right edge of column nColumn on the heading row.
  static CPoint Border(CDesignGridWnd& grid, int nColumn) {
    int x = -grid.GetScrollX();
    for (int c = 0; c <= nColumn; ++c) x += grid.GetColumnWidth(c);
    return CPoint(x, grid.GetHeadingHeight() / 2);
  }
  void DragBorder(CDesignGridWnd& grid, int nColumn, int dx) {
    const CPoint from = Border(grid, nColumn);
    QWidget* w = W(grid);
    QTest::mouseMove(w, At(grid, from));
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, At(grid, from));
    QTest::mouseMove(w, At(grid, from + CSize(dx / 2, 0)));
    QTest::mouseMove(w, At(grid, from + CSize(dx, 0)));
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, At(grid, from + CSize(dx, 0)));
    AfxPumpMessages();
  }
};

TEST_F(ListGridObsTest, EveryDisplayPropertyShowsWhatIsStoredAndStoresWhatIsChosen) {
  CVwListExtCtrlOb list;
  MakeSelectSource(list);
  for (const PropCase& c : ListCases()) CheckChoices(list, c);
  CVwGridCtrlOb grid;
  for (const PropCase& c : GridCases()) CheckChoices(grid, c);
  // The grid-line colour.
  std::unique_ptr<CPropOb> p(grid.GetPropByID(30062));
  ASSERT_TRUE(p);
  EXPECT_EQ(dynamic_cast<CPropColor*>(p.get())->GetCaptionID(), 27151u);
  EXPECT_EQ(p->GetValueText(), CPropColor::Format(0));
  p->SetValueText("16711680");
  p->Apply();
  EXPECT_EQ(grid.m_settings.crGrid, COLORREF(0xFF0000));
  EXPECT_FALSE(p->IsValidText("not a colour"));
  std::unique_ptr<CVwGridCtrlOb> read = Reload<CVwGridCtrlOb>(Bytes(grid));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->m_settings.crGrid, COLORREF(0xFF0000));
}

TEST_F(ListGridObsTest, PropertyListsAddTheirItemsAndAllowEditTableOnlyForASelectSource) {
  auto tail = [](CCorvelOb& ob, size_t n) {
    CUIntArray ids;
    ob.GetPropList(ids);
    std::vector<UINT> v;
    for (INT_PTR i = std::max<INT_PTR>(0, ids.GetSize() - INT_PTR(n)); i < ids.GetSize(); ++i) v.push_back(ids[i]);
    return v;
  };
  CVwListExtCtrlOb list;
  EXPECT_EQ(list.GetPropByID(30060), nullptr);
  EXPECT_EQ(tail(list, 6), (std::vector<UINT>{30000, 30030, 30020, 30010, 30040, 30050}));
  MakeSelectSource(list);
  EXPECT_EQ(tail(list, 7), (std::vector<UINT>{30000, 30030, 30020, 30010, 30040, 30050, 30060}));
  CVwGridCtrlOb grid;
  EXPECT_EQ(tail(grid, 5), (std::vector<UINT>{30035, 30030, 30036, 30060, 30062}));
  // The grid's defaults.
  EXPECT_TRUE(grid.m_settings.bShowGrid);
  EXPECT_TRUE(grid.m_settings.bShowColumnHeaders);
  EXPECT_TRUE(grid.m_settings.bShowRowHeaders);
  EXPECT_TRUE(grid.m_settings.bAllowEditTable);
  EXPECT_EQ(list.m_settings.nListStyle, 1);
  EXPECT_EQ(list.GetBaseCode(), "ListCtrl");
  EXPECT_EQ(grid.GetBaseCode(), "GridControl");
}

TEST_F(ListGridObsTest, ArchivesReadBackAndWriteTheSameBytes) {
  CVwListExtCtrlOb list;
  list.SetRect(CRect(10, 10, 200, 120));
  list.m_settings.nListStyle = 4;
  list.m_settings.bShowIcon = list.m_settings.bMouseTrack = list.m_settings.bAllowEditTable = TRUE;
  list.m_settings.nIconView = 3;
  list.m_settings.placement.nFlag = 1;
  for (int i = 0; i < 5; ++i) list.m_settings.placement.values[i] = 10 + i;
  list.SetBkgndColor(RGB(1, 2, 3));
  list.SetColor(RGB(4, 5, 6));
  LOGFONT lf{};
  lf.lfHeight = -17;
  snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", "Arial");
  list.SetFont(&lf);
  const std::vector<BYTE> bytes = Bytes(list);
  std::unique_ptr<CVwListExtCtrlOb> read = Reload<CVwListExtCtrlOb>(bytes);
  ASSERT_TRUE(read);
  EXPECT_EQ(Bytes(*read), bytes);
  EXPECT_EQ(read->m_settings.nListStyle, 4);
  EXPECT_EQ(read->m_settings.nIconView, 3);
  EXPECT_EQ(read->m_settings.placement.values[4], 14);
  EXPECT_EQ(read->CCorvelOb::GetBkgndColor(), RGB(1, 2, 3));
  LOGFONT lfRead{};
  read->GetLogFont(&lfRead);
  EXPECT_EQ(lfRead.lfHeight, -17);

  CVwGridCtrlOb grid;
  grid.m_settings.bShowRowHeaders = FALSE;
  grid.m_settings.crGrid = RGB(9, 8, 7);
  grid.m_settings.placement.nFlag = 1;
  const std::vector<BYTE> gridBytes = Bytes(grid);
  std::unique_ptr<CVwGridCtrlOb> gridRead = Reload<CVwGridCtrlOb>(gridBytes);
  ASSERT_TRUE(gridRead);
  EXPECT_EQ(Bytes(*gridRead), gridBytes);
  EXPECT_FALSE(gridRead->m_settings.bShowRowHeaders);
  EXPECT_EQ(gridRead->m_settings.crGrid, RGB(9, 8, 7));
}

TEST_F(ListGridObsTest, CopiesCarryTheSettingsAndADescriptorOfTheirOwn) {
  CVwListExtCtrlOb list;
  list.m_settings.nListStyle = 2;
  list.m_settings.bShowCheckBoxes = TRUE;
  std::unique_ptr<CCorvelOb> copy(list.Duplicate());
  auto* pList = dynamic_cast<CVwListExtCtrlOb*>(copy.get());
  ASSERT_TRUE(pList);
  EXPECT_EQ(pList->m_settings.nListStyle, 2);
  EXPECT_TRUE(pList->m_settings.bShowCheckBoxes);
  EXPECT_NE(pList->GetCtrl(), list.GetCtrl());
  EXPECT_EQ(pList->GetCtrlWnd(), nullptr);
  CVwGridCtrlOb grid;
  grid.m_settings.crGrid = 77;
  std::unique_ptr<CCorvelOb> gridCopy(grid.Duplicate());
  auto* pGrid = dynamic_cast<CVwGridCtrlOb*>(gridCopy.get());
  ASSERT_TRUE(pGrid);
  EXPECT_EQ(pGrid->m_settings.crGrid, COLORREF(77));
  EXPECT_NE(pGrid->GetCtrl(), grid.GetCtrl());
}

TEST_F(ListGridObsTest, TheDesignSurfaceShowsAListWindowPerStyleAndTheDesignGridForGrids) {
  auto* list = new CVwListExtCtrlOb;
  list->SetCode("List", -1);
  list->SetRect(CRect(20, 20, 260, 160));
  list->m_settings.bShowGrid = TRUE;
  auto* grid = new CVwGridCtrlOb;
  grid->SetCode("Grid", -1);
  grid->SetRect(CRect(300, 20, 600, 200));
  const std::vector<BYTE> listBytes = Bytes(*list);
  Open({list, grid});
  auto* pList = dynamic_cast<CListCtrl*>(list->GetCtrlWnd());
  ASSERT_TRUE(pList);
  EXPECT_EQ(pList->GetStyle() & LVS_TYPEMASK, DWORD(LVS_REPORT));
  EXPECT_TRUE(pList->GetExtendedStyle() & LVS_EX_GRIDLINES);
  // Showing a list changes nothing that is stored.
  EXPECT_EQ(Bytes(*list), listBytes);
  EXPECT_GT(list->m_nRowHeight, 8);
  auto* pGridWnd = dynamic_cast<CDesignGridWnd*>(grid->GetCtrlWnd());
  ASSERT_TRUE(pGridWnd);
  ASSERT_TRUE(pGridWnd->m_pData);
  EXPECT_EQ(pGridWnd->m_pData->headings.GetSize(), 3);
  EXPECT_EQ(dynamic_cast<CDesignGridOwnedWnd*>(pGridWnd)->m_pOwner, grid);
  EXPECT_TRUE(pGridWnd->GetExStyle() & WS_EX_CLIENTEDGE);
  Shot("/tmp/listgrid-surface-report.png");
  // Grid view: the list window gives way to the design grid, with the
  // list's grid lines.
  list->m_settings.nListStyle = 4;
  list->OnUpdate(1, 0);
  AfxPumpMessages();
  auto* pListGrid = dynamic_cast<CDesignGridWnd*>(list->GetCtrlWnd());
  ASSERT_TRUE(pListGrid);
  ASSERT_TRUE(pListGrid->m_pData);
  EXPECT_EQ(CString(pListGrid->m_pData->headings[0]), "First column");
  EXPECT_EQ(CString(pListGrid->m_pData->headings[1]), "Second column");
  EXPECT_EQ(CString(pListGrid->m_pData->headings[2]), "Last column");
  EXPECT_TRUE(pListGrid->HasGridLines());
  Check();
  Shot("/tmp/listgrid-surface-gridview.png");
  // The other styles: icon, small icon, list.
  const struct {
    int nStyle;
    DWORD dwType;
  } styles[] = {{0, LVS_ICON}, {2, LVS_SMALLICON}, {3, LVS_REPORT}, {1, LVS_REPORT}};
  for (const auto& s : styles) {
    list->m_settings.nListStyle = s.nStyle;
    list->OnUpdate(1, 0);
    auto* p = dynamic_cast<CListCtrl*>(list->GetCtrlWnd());
    ASSERT_TRUE(p) << s.nStyle;
    EXPECT_EQ(p->GetStyle() & LVS_TYPEMASK, s.dwType) << s.nStyle;
    Check();
  }
  // The chosen icon in an image list of the view's size.
  list->m_settings.bShowIcon = TRUE;
  list->m_settings.nIconView = 4;
  list->m_settings.nListStyle = 0;
  list->OnUpdate(1, 0);
  ASSERT_TRUE(list->m_pImageList);
  EXPECT_EQ(list->m_pImageList->GetImageCount(), 1);
  int cx = 0, cy = 0;
  list->m_pImageList->GetIconSize(&cx, &cy);
  EXPECT_EQ(cx, 32);
  list->m_settings.nListStyle = 1;
  list->OnUpdate(1, 0);
  ASSERT_TRUE(list->m_pImageList);
  EXPECT_EQ(list->m_pImageList->GetImageCount(), 1);
  Shot("/tmp/listgrid-surface-icon.png");
  // The background: the fill colour when filled, else the window colour.
  EXPECT_EQ(list->GetBkgndColor(), COLORREF(::GetSysColor(COLOR_WINDOW)));
  list->SetBkgndColor(RGB(200, 10, 10));
  list->SetFill(TRUE);
  EXPECT_EQ(list->GetBkgndColor(), RGB(200, 10, 10));
}

// A colour or font given to a grid on the edited form, from the format
// bars or the property dialog, and the form's zoom show in its design grid
// at once.
TEST_F(ListGridObsTest, AGridShowsColourAndFontChangesAtOnce) {
  auto* grid = new CVwGridCtrlOb;
  grid->SetCode("Grid", -1);
  grid->SetRect(CRect(20, 20, 400, 240));
  Open({grid});
  V().Select(grid);
  auto setProperty = [this](UINT nProp, COLORREF cr) {
    V().SendMessage(WM_COMMAND, ID_CORVEL_CONTENTS, 0);
    AfxPumpMessages();
    auto* d = dynamic_cast<CVyrPropertyDlg*>(V().GetPropDlg());
    ASSERT_TRUE(d && d->IsOpen());
    for (INT_PTR r = 0; r < d->GetItemCount(); ++r)
      if (d->GetItem(r)->GetNameID() == nProp) {
        d->SetCurRow(r);
        d->SetItemValue(r, CPropColor::Format(cr));
      }
    ASSERT_TRUE(d->DoApply());
    d->SendMessage(WM_COMMAND, IDCANCEL, 0);
  };
  auto biggerFont = [this](CVwGridCtrlOb& ob) {
    LOGFONT lf;
    ob.GetFont(&lf);
    lf.lfHeight = lf.lfHeight < 0 ? lf.lfHeight * 2 : -2 * lf.lfHeight;
    V().OnFormatFont(CCorvelView::fmtSize, lf);
  };
  const struct {
    const char* what;
    std::function<void()> change;
    COLORREF crBack, crText;  // what the design grid paints with after it
    bool bBiggerFont;
  } cases[] = {
      {"back colour from the format bar", [&] { V().OnFormatDword(IDP_CORVEL_BACKCOLOR, RGB(200, 10, 10)); },
       RGB(200, 10, 10), COLORREF(-1), false},
      {"text colour from the format bar", [&] { V().OnFormatDword(IDP_CORVEL_FORECOLOR, RGB(0, 120, 0)); },
       RGB(200, 10, 10), RGB(0, 120, 0), false},
      {"font size from the format bar", [&] { biggerFont(*grid); }, RGB(200, 10, 10), RGB(0, 120, 0), true},
      {"back colour from the property dialog", [&] { setProperty(IDP_CORVEL_BACKCOLOR, RGB(10, 10, 200)); },
       RGB(10, 10, 200), RGB(0, 120, 0), false},
      {"the form zoomed", [&] { V().SetZoom(200); }, RGB(10, 10, 200), RGB(0, 120, 0), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CDesignGridWnd* pBefore = GridOf(grid);
    ASSERT_TRUE(pBefore);
    const int nHeading = pBefore->GetHeadingHeight();
    c.change();
    CDesignGridWnd* pGrid = GridOf(grid);
    ASSERT_TRUE(pGrid);
    EXPECT_EQ(pGrid->GetCellBackColor(), c.crBack);
    if (c.crText != COLORREF(-1)) {
      EXPECT_EQ(pGrid->GetCellTextColor(), c.crText);
    }
    if (c.bBiggerFont) {
      EXPECT_GT(pGrid->GetHeadingHeight(), nHeading);
    }
    EXPECT_EQ(pGrid->m_pData, grid->m_pGridData) << "the same sample record";
    Check();
  }
  Shot("/tmp/listgrid-grid-recoloured.png");
}

TEST_F(ListGridObsTest, AHiddenControlShowsWhileEditedAndStaysHiddenWhenTheFormRuns) {
  auto* grid = new CVwGridCtrlOb;
  grid->SetRect(CRect(20, 20, 300, 200));
  grid->SetVisibleEx(0L);
  auto* list = new CVwListExtCtrlOb;
  list->SetRect(CRect(20, 220, 300, 400));
  list->SetVisibleEx(0L);
  Open({grid, list});
  ASSERT_TRUE(grid->GetCtrlWnd());
  ASSERT_TRUE(list->GetCtrlWnd());
  EXPECT_TRUE(grid->GetCtrlWnd()->GetStyle() & WS_VISIBLE);
  EXPECT_TRUE(list->GetCtrlWnd()->GetStyle() & WS_VISIBLE);
  V().SetEditMode(FALSE);
  AfxPumpMessages();
  ASSERT_TRUE(grid->GetCtrlWnd());
  ASSERT_TRUE(list->GetCtrlWnd());
  EXPECT_FALSE(grid->GetCtrlWnd()->GetStyle() & WS_VISIBLE);
  EXPECT_FALSE(list->GetCtrlWnd()->GetStyle() & WS_VISIBLE);
  // Both keep their place in the tab order.
  EXPECT_TRUE(grid->GetCtrlWnd()->GetStyle() & WS_TABSTOP);
  EXPECT_TRUE(list->GetCtrlWnd()->GetStyle() & WS_TABSTOP);
  V().SetEditMode(TRUE);
  AfxPumpMessages();
  EXPECT_TRUE(grid->GetCtrlWnd()->GetStyle() & WS_VISIBLE);
  Check();
}

// Bring to Front and Send to Back restack the design windows of lists and
// grids as they reorder the objects, and undo and redo restack them too:
// the window that shows where two overlap is the one drawn last, and an
// object drawn without a window shows over a window below it, as the
// selection's handles show over every window. A window
// made anew (a property change) keeps its place, and the stored form
// opens with the order it was given.
TEST_F(ListGridObsTest, TheDesignWindowsStackInTheOrderTheObjectsAreDrawn) {
  auto* grid = new CVwGridCtrlOb;
  grid->SetCode("Grid", -1);
  grid->SetRect(CRect(20, 20, 300, 200));
  auto* list = new CVwListExtCtrlOb;
  list->SetCode("List", -1);
  list->SetRect(CRect(150, 100, 450, 300));
  // A red label drawn on the view, under the grid's window to begin with.
  auto* label = new CVwTextOb;
  label->SetCode("Label", -1);
  label->SetRect(CRect(40, 40, 100, 80));
  label->SetFill(TRUE);
  label->SetBkgndColor(RGB(255, 0, 0));
  Open({label, grid, list});
  // What shows at a point of the view where the two overlap.
  auto shown = [&] {
    AfxPumpMessages();
    CPoint pt(200, 150);
    V().ClientToScreen(&pt);
    return V().ObFromCtrlWnd(CWnd::WindowFromPoint(pt));
  };
  auto command = [&](CCorvelOb* pOb, UINT nID) {
    CArray<INT_PTR, INT_PTR> sel;
    sel.Add(V().ObToIdx(pOb));
    V().SelectIndices(sel);
    V().SendMessage(WM_COMMAND, nID, 0);
  };
  // The label shows over the grid once it is drawn after it.
  auto pixel = [&](int x, int y) {
    AfxPumpMessages();
    return V().GetQWidget()->grab().toImage().pixelColor(x, y);
  };
  auto labelShows = [&] { return pixel(70, 60) == QColor(255, 0, 0); };
  EXPECT_FALSE(labelShows());
  command(label, ID_CORVEL_BRING_TO_FRONT);
  EXPECT_TRUE(labelShows());
  Shot("/tmp/listgrid-label-over-grid.png");
  ASSERT_TRUE(V().DoEditUndo());
  EXPECT_FALSE(labelShows());
  ASSERT_TRUE(V().DoEditRedo());
  EXPECT_TRUE(labelShows());
  ASSERT_TRUE(V().DoEditUndo());
  ASSERT_EQ(V().GetOb(0), label);
  ASSERT_EQ(shown(), list);
  command(grid, ID_CORVEL_BRING_TO_FRONT);
  ASSERT_EQ(V().GetOb(2), grid);
  EXPECT_EQ(shown(), grid);
  ASSERT_TRUE(V().DoEditUndo());
  EXPECT_EQ(shown(), list);
  ASSERT_TRUE(V().DoEditRedo());
  EXPECT_EQ(shown(), grid);
  command(grid, ID_CORVEL_SEND_TO_BACK);
  ASSERT_EQ(V().GetOb(0), grid);
  EXPECT_TRUE(labelShows()) << "the label now lies above the grid";
  EXPECT_EQ(shown(), list);
  ASSERT_TRUE(V().DoEditUndo());
  EXPECT_EQ(shown(), grid);
  EXPECT_FALSE(labelShows());
  // Undo selected the grid: its handles lie over every window.
  EXPECT_EQ(pixel(300, 110), QColor(0, 0, 0)) << "the grid's handle shows over the list";
  list->m_settings.nListStyle = 4;
  list->OnUpdate(1, 0);
  EXPECT_EQ(shown(), grid) << "a list's window made anew stays under the grid";
  Check();
  Shot("/tmp/listgrid-stacked.png");
  CByteArray stored;
  m_doc->StoreArchive(stored);
  const CString strGrid = grid->GetCode();
  Close();
  OpenBytes(std::vector<BYTE>(stored.GetData(), stored.GetData() + stored.GetSize()));
  ASSERT_EQ(V().GetObCount(), 3);
  EXPECT_EQ(V().GetOb(2)->GetCode(), strGrid);
  EXPECT_EQ(shown(), V().GetOb(2));
}

// On the edited form a heading border of a list's design grid (and of a
// grid's) is the window's own: dragged by the mouse it sizes its column,
// as one undo step that marks the document modified; undo and redo give
// the widths back. Every other press there is still the design surface's.
TEST_F(ListGridObsTest, HeadingBordersAreDraggedOnTheEditedFormAsOneUndoStep) {
  InstallDesignerObjectsHost();
  auto* list = new CVwListExtCtrlOb;
  list->SetCode("List", -1);
  list->SetRect(CRect(20, 20, 360, 200));
  list->m_settings.nListStyle = 4;
  auto* grid = new CVwGridCtrlOb;
  grid->SetCode("Grid", -1);
  grid->SetRect(CRect(20, 240, 420, 420));
  Open({list, grid});
  m_doc->SetModifiedFlag(FALSE);
  CDesignGridWnd* pList = GridOf(list);
  ASSERT_TRUE(pList);
  const int w0 = pList->GetColumnWidth(0), w1 = pList->GetColumnWidth(1);
  ASSERT_GT(w0, 0);
  const std::vector<BYTE> bytes = Bytes(*list);

  DragBorder(*pList, 0, 40);
  EXPECT_EQ(pList->GetColumnWidth(0), w0 + 40);
  EXPECT_EQ(pList->GetColumnWidth(1), w1);
  EXPECT_FALSE(m_doc->IsModified());  // nothing the file keeps changed
  EXPECT_EQ(V().GetSelCount(), 0);
  EXPECT_EQ(Bytes(*list), bytes);  // the widths are the window's, not the form's
  EXPECT_EQ(V().UndoStack().GetCount(), 1);
  Check();
  Shot("/tmp/listgrid-column-dragged.png");

  // Leftwards it stops at 5 pixels: a second step.
  DragBorder(*pList, 1, -400);
  EXPECT_EQ(pList->GetColumnWidth(1), 5);
  EXPECT_EQ(V().UndoStack().GetCount(), 2);
  ASSERT_TRUE(V().UndoStack().Undo());
  EXPECT_EQ(pList->GetColumnWidth(1), w1);
  EXPECT_EQ(pList->GetColumnWidth(0), w0 + 40);
  ASSERT_TRUE(V().UndoStack().Undo());
  EXPECT_EQ(pList->GetColumnWidth(0), w0);
  EXPECT_TRUE(V().IsSelected(list));  // undo shows what it changed
  Check();
  ASSERT_TRUE(V().UndoStack().Redo());
  EXPECT_EQ(pList->GetColumnWidth(0), w0 + 40);
  Check();

  // A double click on the border fits the column to its heading again.
  const INT_PTR nBeforeFit = V().UndoStack().GetDoneCount();
  QTest::mouseMove(W(*pList), At(*pList, Border(*pList, 0)));
  QTest::mouseDClick(W(*pList), Qt::LeftButton, Qt::NoModifier, At(*pList, Border(*pList, 0)));
  AfxPumpMessages();
  EXPECT_EQ(pList->GetColumnWidth(0), w0);
  EXPECT_EQ(V().UndoStack().GetDoneCount(), nBeforeFit + 1);
  ASSERT_TRUE(V().UndoStack().Undo());
  EXPECT_EQ(pList->GetColumnWidth(0), w0 + 40);

  // A press on a heading away from its borders selects the list as before.
  V().Deselect();
  const CPoint mid(pList->GetColumnWidth(0) + pList->GetColumnWidth(1) / 2, pList->GetHeadingHeight() / 2);
  QTest::mouseMove(W(*pList), At(*pList, mid));
  QTest::mouseClick(W(*pList), Qt::LeftButton, Qt::NoModifier, At(*pList, mid));
  AfxPumpMessages();
  EXPECT_TRUE(V().IsSelected(list));
  EXPECT_EQ(pList->GetColumnWidth(1), w1);

  // The grid control's design window works the same way.
  CDesignGridWnd* pGrid = GridOf(grid);
  ASSERT_TRUE(pGrid);
  const int g0 = pGrid->GetColumnWidth(0);
  const INT_PTR nSteps = V().UndoStack().GetDoneCount();
  DragBorder(*pGrid, 0, 25);
  EXPECT_EQ(pGrid->GetColumnWidth(0), g0 + 25);
  EXPECT_EQ(V().UndoStack().GetDoneCount(), nSteps + 1);
  ASSERT_TRUE(V().UndoStack().Undo());
  EXPECT_EQ(pGrid->GetColumnWidth(0), g0);
  Check();

  // A sizing handle of the selected list lying over a border is the
  // surface's.
  CRect rcView = V().DocToClient(list->GetRect());
  CPoint handle((rcView.left + rcView.right) / 2, rcView.top);  // the top edge's middle handle
  V().ClientToScreen(&handle);
  pList->ScreenToClient(&handle);
  pList->SetColumnWidth(0, handle.x);
  GridOf(list);
  handle.y = 1;
  ASSERT_EQ(Border(*pList, 0).x, handle.x);
  V().Select(list);
  QTest::mouseMove(W(*pList), At(*pList, handle));
  QTest::mousePress(W(*pList), Qt::LeftButton, Qt::NoModifier, At(*pList, handle));
  QTest::mouseMove(W(*pList), At(*pList, handle + CSize(30, 20)));
  QTest::mouseMove(W(*pList), At(*pList, handle + CSize(60, 40)));
  QTest::mouseRelease(W(*pList), Qt::LeftButton, Qt::NoModifier, At(*pList, handle + CSize(60, 40)));
  AfxPumpMessages();
  EXPECT_EQ(pList->GetColumnWidth(0), handle.x) << "the press was the surface's, not the border's";
  EXPECT_TRUE(V().IsSelected(list));
  Check();

  // A drawing tool keeps the mouse: the press draws, the column stays.
  V().SetTool(60453);
  DragBorder(*pList, 1, 30);
  EXPECT_EQ(pList->GetColumnWidth(1), w1);
  V().SetTool(-1);
  Check();
}
// A list shows on the design surface where its values come from: one item
// in a list window, the caption over the design grid; a list with no known
// source and a grid show none.
TEST_F(ListGridObsTest, AListShowsWhereItsValuesComeFrom) {
  InstallDesignerObjectsHost();
  auto source = [](CVwListExtCtrlOb& ob, UINT nKind) {
    CString strKind;
    if (nKind) strKind.LoadString(nKind);
    static_cast<CListExtCtrl*>(ob.GetCtrl())->GetRecord().m_strValueSource = strKind;
  };
  struct Case {
    UINT nKind;  // the value source's string, 0 none
    int nStyle;
    const char* caption;  // "" none
  } cases[] = {
      {32808, 1, "- 明確清單 -"},
      {32806, 1, "- 未連結 -"},
      {32937, 4, "- select 陳述式 -"},
      {0, 1, ""},
      {0, 4, ""},
  };
  std::vector<CCorvelOb*> obs;
  for (size_t i = 0; i < std::size(cases); ++i) {
    auto* list = new CVwListExtCtrlOb;
    list->SetRect(CRect(10 + int(i % 3) * 210, 10 + int(i / 3) * 170, 200 + int(i % 3) * 210, 160 + int(i / 3) * 170));
    list->m_settings.nListStyle = cases[i].nStyle;
    source(*list, cases[i].nKind);
    obs.push_back(list);
  }
  auto* grid = new CVwGridCtrlOb;
  grid->SetRect(CRect(430, 180, 620, 330));
  obs.push_back(grid);
  Open(obs);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.caption);
    auto* ob = static_cast<CVwListExtCtrlOb*>(obs[i]);
    if (c.nStyle == 4) {
      auto* pGrid = dynamic_cast<CDesignGridWnd*>(ob->GetCtrlWnd());
      ASSERT_TRUE(pGrid);
      EXPECT_EQ(pGrid->GetCaption(), c.caption);
      continue;
    }
    auto* pList = dynamic_cast<CListCtrl*>(ob->GetCtrlWnd());
    ASSERT_TRUE(pList);
    EXPECT_EQ(pList->GetItemCount(), *c.caption ? 1 : 0);
    if (*c.caption) {
      EXPECT_EQ(pList->GetItemText(0, 0), c.caption);
    }
  }
  auto* pGridWnd = dynamic_cast<CDesignGridWnd*>(grid->GetCtrlWnd());
  ASSERT_TRUE(pGridWnd);
  EXPECT_TRUE(pGridWnd->GetCaption().IsEmpty());
  Shot("/tmp/listgrid-source-captions.png");
  // A changed source shows once the list is updated.
  auto* first = static_cast<CVwListExtCtrlOb*>(obs[0]);
  source(*first, 32937);
  first->OnUpdate(1, 0);
  auto* pFirst = dynamic_cast<CListCtrl*>(first->GetCtrlWnd());
  ASSERT_TRUE(pFirst);
  EXPECT_EQ(pFirst->GetItemText(0, 0), "- select 陳述式 -");
  Check();
}

// A form file may name any class this program reads by name: the bases of
// the designer's list, grid and LOB image objects, and the user program's
// classes that the designer links too. Each is read as the class the
// designer uses for it, so that every control has its window in preview
// and a design window where it keeps one; the stored form was written with
// the user program's objects of those names, whose bytes keep reading.
TEST_F(ListGridObsTest, EveryClassAFileCanNameShowsInEditModeAndInPreview) {
  const std::string path = ORLUND_FIXTURES "/../../fuzz/corpus/formdraw/every-class.vyr";
  std::ifstream in(path, std::ios::binary);
  const std::vector<BYTE> stored{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_FALSE(stored.empty()) << path;
  const CByteArray made = every_class::FormBytes<CVyrFrameOb, CVyrViewOb>();
  const std::vector<BYTE> madeBytes(made.GetData(), made.GetData() + made.GetSize());
  for (const auto& [name, bytes] : {std::pair{"stored", stored}, std::pair{"made", madeBytes}}) {
    SCOPED_TRACE(name);
    OpenBytes(bytes);
    ASSERT_TRUE(m_view);
    ASSERT_GT(V().GetObCount(), 40);
    Check();
    V().SetEditMode(FALSE);
    AfxPumpMessages();
    Check();
    V().SetEditMode(TRUE);
    AfxPumpMessages();
    Check();
    Close();
  }
}
}  // namespace
