// The designer's objects without a designer: every kind archived and read
// back with its anchors (the library's stretching fields always 0), copied,
// and asked for its properties; the list box's version block; the button's
// and the spinner's operations; the design captions.
#include <QImage>
#include <QPainter>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../formmodel/FormModelTestSupport.h"
#include "../trimvel/FormLibSupport.h"
#include "../ui/UiTest.h"
#include "designer/DesignerObjectsHost.h"
#include "designer/VwLOBImageOb.h"
#include "designer/VwListGridObs.h"
#include "designer/VwObs.h"
#include "formmodel/ListBoxCtrl.h"
#include "formmodel/TextBoxAttributes.h"
#include "formmodel/TextBoxCtrl.h"
#include "gannock/VersionInfo.h"
#include "res/vyr/resource.h"
#include "ui/DC.h"
#include "velmora/BasicRun.h"
#include "velmora/CorvelUndo.h"
#include "velmora/PropOb.h"
#include "velmora/VelmoraRes.h"

using namespace vyr;

namespace designer_objects_test {

// Every kind the designer places, made as the object bar makes it.
struct Kind {
  // More than a label for traces: the hidden-property and caption tests select kinds by comparing
  // this text. Renaming an entry makes it drop out of those expectations without any failure.
  const char* name;
  CCorvelOb* (*make)();
  bool anchored;  // keeps anchors apart from the stretching fields
  bool data;      // holds a descriptor
};
template <class T>
CCorvelOb* Make() {
  // The caller owns the result. Each instantiation is an ordinary function, so its address fits
  // the table's make pointer.
  return new T;
}
// The two flags are independent: the grid holds a descriptor yet keeps its anchors in the
// stretching fields themselves, as the connector and the ActiveX control do, while the spinner and
// the drawn kinds keep separate anchors without a descriptor.
const Kind kKinds[] = {
    {"edit", &Make<CVwEdit>, true, true},
    {"multi-line edit", &Make<CVwMLEdit>, true, true},
    {"combo box", &Make<CVwCombo>, true, true},
    {"list box", &Make<CVwListBox>, true, true},
    {"list control", &Make<CVwListExtCtrlOb>, true, true},
    {"grid", &Make<CVwGridCtrlOb>, false, true},
    {"check box", &Make<CVwCheck>, true, true},
    {"button", &Make<CVwBtn>, true, true},
    {"LOB image", &Make<CVwLOBImageOb>, true, true},
    {"spinner", &Make<CVwSpinner>, true, false},
    {"label", &Make<CVwTextOb>, true, false},
    {"line", &Make<CVwLineOb>, true, false},
    {"poly-line", &Make<CVwPolyLineOb>, true, false},
    {"rectangle", &Make<CVwRectOb>, true, false},
    {"circle", &Make<CVwCircleOb>, true, false},
    {"bitmap", &Make<CVwBitmapOb>, true, false},
    {"border", &Make<CVwBorderOb>, true, false},
    {"highlight", &Make<CVwHiliteOb>, true, false},
    {"connector", &Make<CVwConnectOb>, false, false},
    {"ActiveX control", &Make<CVwGenericOcx>, false, false},
};

LONG Horz(const CCorvelOb* pOb) {
  // Starting from -1 makes an accessor that writes nothing visible, since the tests expect only 0,
  // 3 or 4.
  LONG h = -1, v = -1;
  GetObjectAnchors(pOb, h, v);
  return h;
}
LONG Vert(const CCorvelOb* pOb) {
  LONG h = -1, v = -1;
  GetObjectAnchors(pOb, h, v);
  return v;
}

class DesignerObjectsTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    // SetUp runs before each test, so these two calls are repeated within one process and must
    // stay harmless when repeated.
    InitDesignerForms();
    vyr::RegisterFormObjectClasses();
  }
};

// One object of a kind with anchors 4 and 3, a name, a place and, for the
// data kinds, a descriptor with control id 7.
std::unique_ptr<CCorvelOb> Sample(const Kind& k) {
  std::unique_ptr<CCorvelOb> pOb(k.make());
  pOb->SetCode(pOb->GetBaseCode(), 1);
  pOb->SetRect(CRect(10, 20, 130, 44));
  pOb->SetText("文字");
  // Two different values, so that an exchange of horizontal and vertical shows up in the
  // comparisons.
  SetObjectAnchors(pOb.get(), 4, 3);
  if (CFormCtrl* pCtrl = GetObjectCtrl(pOb.get())) pCtrl->SetControlID(7);
  return pOb;
}

TEST_F(DesignerObjectsTest, EveryKindKeepsItsAnchorsThroughTheArchiveAndCopiesWithThem) {
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.name);
    std::unique_ptr<CCorvelOb> pOb = Sample(k);
    // Kinds that are not anchored keep 4 and 3 in the stretching fields directly, which is why
    // later expectations choose between 0 and the anchor value.
    if (k.anchored) {
      EXPECT_EQ(pOb->m_nFlexHorz, 0) << "anchors never reach the stretching fields in memory";
      EXPECT_EQ(pOb->m_nFlexVert, 0);
    }
    CCorvelBytes bytes;
    CorvelStoreOb(pOb.get(), bytes);
    EXPECT_EQ(Horz(pOb.get()), 4) << "storing leaves the anchors";
    // The archive carries the anchors in the place of the stretching fields, as the list box test
    // below shows by writing m_nFlexHorz and reading m_nAnchorHorz. Storing must therefore not
    // leave the value behind in the field in memory.
    EXPECT_EQ(pOb->m_nFlexHorz, k.anchored ? 0 : 4);

    std::unique_ptr<CCorvelOb> pRead(CorvelLoadOb(bytes));
    ASSERT_NE(pRead, nullptr);
    EXPECT_EQ(pRead->GetRuntimeClass(), pOb->GetRuntimeClass());
    EXPECT_EQ(Horz(pRead.get()), 4);
    EXPECT_EQ(Vert(pRead.get()), 3);
    EXPECT_EQ(pRead->m_nFlexHorz, k.anchored ? 0 : 4) << "a loaded object's stretching fields read 0";
    EXPECT_EQ(pRead->m_nFlexVert, k.anchored ? 0 : 3);
    EXPECT_EQ(pRead->GetRect(), CRect(10, 20, 130, 44));
    // Kinds without a descriptor answer -1, which tells them apart from a descriptor whose id was
    // never set and reads 0.
    EXPECT_EQ(GetObjectCtrlId(pRead.get()), k.data ? 7 : -1);
    // Read again, the object writes the same bytes.
    CCorvelBytes again;
    CorvelStoreOb(pRead.get(), again);
    // Comparing whole archives also catches a field that is lost or altered in reading but has no
    // check of its own above.
    EXPECT_EQ(again, bytes);

    std::unique_ptr<CCorvelOb> pCopy(pOb->Duplicate());
    ASSERT_NE(pCopy, nullptr);
    EXPECT_EQ(pCopy->GetRuntimeClass(), pOb->GetRuntimeClass());
    EXPECT_EQ(Horz(pCopy.get()), 4);
    EXPECT_EQ(Vert(pCopy.get()), 3);
    EXPECT_EQ(pCopy->GetRect(), pOb->GetRect());
    if (k.data) {
      EXPECT_NE(GetObjectCtrl(pCopy.get()), GetObjectCtrl(pOb.get())) << "a copy never shares the descriptor";
      // Together with the differing pointers this shows that the descriptor's contents were
      // copied, not just a new empty one made, whose id would not be 7.
      EXPECT_EQ(GetObjectCtrlId(pCopy.get()), 7);
    }
  }
}

TEST_F(DesignerObjectsTest, TheControlIdAccessorIsMinusOneWithoutADescriptor) {
  CVwEdit edit;
  // Asked before GetCtrl is called. The next line uses GetCtrl's result without a null check, so
  // an edit must supply a descriptor on request even while it reports no id.
  EXPECT_EQ(edit.GetControlID(), -1);
  edit.GetCtrl()->SetControlID(12);
  EXPECT_EQ(edit.GetControlID(), 12);
  CVwListBox list;
  // A fresh descriptor has id 0, so 0 means that a descriptor is there without an id yet, and -1
  // that there is none.
  list.SetCtrl(new CListBoxCtrl);
  EXPECT_EQ(list.GetControlID(), 0);
}

// Ids hidden from every designer object, and from some kinds.
const UINT kHiddenEverywhere[] = {IDP_CORVEL_HELPCONTEXTID, IDP_CORVEL_LAYER};
struct Hidden {
  const char* name;
  std::vector<UINT> ids;
};

TEST_F(DesignerObjectsTest, HiddenPropertiesAreNeverOffered) {
  // Matched against the names in kKinds; a kind without an entry here is tested only for the ids
  // hidden everywhere.
  const std::vector<std::pair<std::string, std::vector<UINT>>> perKind = {
      {"combo box", {IDP_CORVEL_LISTITEMS}},
      {"edit", {IDP_CORVEL_VALUEID, IDP_CORVEL_HELPHOTBUTTON}},
      {"multi-line edit", {IDP_CORVEL_VALUEID, IDP_CORVEL_HELPHOTBUTTON}},
      {"button", {IDP_CORVEL_BUTTONTYPE, IDP_CORVEL_GOTOPATH}},
      {"check box", {IDP_CORVEL_BUTTONTYPE, IDP_CORVEL_GOTOPATH}},
      {"list box",
       {IDP_CORVEL_VALUEID, IDP_CORVEL_HORZSCROLL, IDP_CORVEL_VERTSCROLL, IDP_CORVEL_WANTKEYINPUT, IDP_CORVEL_LISTID}},
      {"spinner", {IDP_CORVEL_VALUEID}},
  };
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.name);
    std::unique_ptr<CCorvelOb> pOb = Sample(k);
    std::set<UINT> hidden(std::begin(kHiddenEverywhere), std::end(kHiddenEverywhere));
    for (const auto& [name, ids] : perKind)
      if (name == k.name) hidden.insert(ids.begin(), ids.end());
    // The unique_ptr frees the item if one is returned after all, as GetPropByID hands out an
    // object the caller has to delete.
    for (UINT nID : hidden) EXPECT_EQ(std::unique_ptr<CPropOb>(pOb->GetPropByID(nID)), nullptr) << nID;
    // What the property list offers: no hidden property, and the anchors
    // under their own names in place of the stretching ones.
    CUIntArray ids;
    pOb->GetPropList(ids, TRUE);
    for (INT_PTR i = 0; i < ids.GetSize(); ++i) {
      std::unique_ptr<CPropOb> pItem(pOb->GetPropByID(ids[i]));
      // An id in the list may have no item behind it; that counts as not offered.
      if (!pItem) continue;
      // The name is checked and not the listed id, because the two can differ: asking for
      // IDP_CORVEL_FLEXHORZ on an anchored kind returns an item named IDS_VYR_PROP_ANCHORHORZ.
      EXPECT_EQ(hidden.count(pItem->GetNameID()), 0u) << ids[i];
      if (k.anchored) {
        EXPECT_NE(pItem->GetNameID(), UINT(IDP_CORVEL_FLEXHORZ));
        EXPECT_NE(pItem->GetNameID(), UINT(IDP_CORVEL_FLEXVERT));
      }
    }
  }
}

TEST_F(DesignerObjectsTest, AnchorChoicesComeInTheOrderZeroOneTwoFourThreeAndEditTheAnchors) {
  for (const Kind& k : kKinds) {
    if (!k.anchored) continue;
    SCOPED_TRACE(k.name);
    std::unique_ptr<CCorvelOb> pOb(k.make());
    struct Case {
      UINT nStretchId, nName;
      std::vector<UINT> captions;
    };
    for (const Case& c :
         {Case{IDP_CORVEL_FLEXHORZ, IDS_VYR_PROP_ANCHORHORZ,
               {IDS_VYR_ANCHOR_LEFT, IDS_VYR_ANCHOR_RIGHT, IDS_VYR_ANCHOR_LEFT_RIGHT, IDS_VYR_ANCHOR_CENTRE,
                IDS_VYR_ANCHOR_PROPORTIONAL}},
          Case{IDP_CORVEL_FLEXVERT, IDS_VYR_PROP_ANCHORVERT,
               {IDS_VYR_ANCHOR_TOP, IDS_VYR_ANCHOR_BOTTOM, IDS_VYR_ANCHOR_TOP_BOTTOM, IDS_VYR_ANCHOR_CENTRE,
                IDS_VYR_ANCHOR_PROPORTIONAL}}}) {
      // The item is asked for by the library's stretching id, but the anchored kinds answer with
      // an item that has its own name, choices and target.
      std::unique_ptr<CPropOb> pItem(pOb->GetPropByID(c.nStretchId));
      auto* pCombo = dynamic_cast<CPropCombo*>(pItem.get());
      ASSERT_NE(pCombo, nullptr);
      EXPECT_EQ(pCombo->GetNameID(), c.nName);
      EXPECT_EQ(pCombo->GetKind(), int(CPropOb::kindCombo));
      EXPECT_EQ(pCombo->GetCtrlID(), UINT(IDC_CORVEL_PROP_COMBO));
      ASSERT_EQ(pCombo->GetElemCount(), 5);
      // Position and value part ways at the end: position 3 is the centre choice with value 4,
      // position 4 the proportional choice with value 3. Code that took the position for the value
      // would exchange these two.
      const LONG values[] = {0, 1, 2, 4, 3};
      for (INT_PTR i = 0; i < 5; ++i) {
        EXPECT_EQ(pCombo->GetElemValue(i), values[i]);
        EXPECT_EQ(pCombo->GetElemString(i), c.captions[size_t(i)]);
      }
      EXPECT_EQ(pCombo->m_lCur, 0) << "a new object has both anchors 0";
      // The text is a value and not a position: 4 has to select the centre choice, whereas
      // position 4 would store 3. Nothing reaches the object until Apply.
      pCombo->SetValueText("4");
      pCombo->Apply();
    }
    EXPECT_EQ(Horz(pOb.get()), 4);
    EXPECT_EQ(Vert(pOb.get()), 4);
    // Even an edit made through the stretching property's id leaves the library's field at 0.
    EXPECT_EQ(pOb->m_nFlexHorz, 0);
  }
}

TEST_F(DesignerObjectsTest, TheListBoxOffersMultiColumnAndTheSpinnerItsExpressions) {
  CVwListBox list;
  CUIntArray ids;
  list.GetPropList(ids, TRUE);
  // Fatal, because the last element is read next and an empty list has none.
  ASSERT_GT(ids.GetSize(), 0);
  EXPECT_EQ(ids[ids.GetSize() - 1], UINT(IDS_VYR_PROP_MULTICOLUMN)) << "appended to the library's list";
  // The id found in the list is also the one that fetches the item, so both functions have to know
  // it.
  std::unique_ptr<CPropOb> pItem(list.GetPropByID(IDS_VYR_PROP_MULTICOLUMN));
  auto* pCombo = dynamic_cast<CPropCombo*>(pItem.get());
  ASSERT_NE(pCombo, nullptr);
  ASSERT_EQ(pCombo->GetElemCount(), 2);
  EXPECT_EQ(pCombo->GetElemString(0), UINT(IDS_CORVEL_NO));
  EXPECT_EQ(pCombo->GetElemValue(0), 0);
  EXPECT_EQ(pCombo->GetElemString(1), UINT(IDS_CORVEL_YES));
  EXPECT_EQ(pCombo->GetElemValue(1), 1);
  pCombo->SetValueText("1");
  pCombo->Apply();
  EXPECT_EQ(list.m_bMultiColumn, 1);

  CVwSpinner spin;
  for (UINT nID : {UINT(IDP_CORVEL_MINIMUMEQ), UINT(IDP_CORVEL_MAXIMUMEQ)}) {
    std::unique_ptr<CPropOb> pExpr(spin.GetPropByID(nID));
    auto* pBasic = dynamic_cast<CPropBasic*>(pExpr.get());
    ASSERT_NE(pBasic, nullptr) << nID;
    EXPECT_EQ(pBasic->GetKind(), int(CPropOb::kindBasic));
    EXPECT_EQ(pBasic->GetCtrlID(), UINT(IDC_CORVEL_PROP_BUTTON));
    EXPECT_EQ(pBasic->GetCaptionID(), UINT(IDS_CORVEL_BASICBUTTON));
    EXPECT_EQ(pBasic->m_nSetting1, 3);
    EXPECT_EQ(pBasic->m_nSetting2, 12);
    // The item stores the text as an expression; it is worked out when the limit is asked for, so
    // 2+3 reads as 5 and 40+2 as 42 below.
    pBasic->SetValueText(nID == IDP_CORVEL_MINIMUMEQ ? "2+3" : "40+2");
    pBasic->Apply();
  }
  EXPECT_EQ(spin.GetMinimumEq(), 5);
  EXPECT_EQ(spin.GetMaximumEq(), 42);
}

TEST_F(DesignerObjectsTest, ListBoxReadsItsFlagOnlyFromAVersion30Block) {
  struct Case {
    int nVersion;  // 0: no block
    LONG lExpected;
  };
  // All but the last case write a flag of 1. Only version 30 may take it over; a block of version
  // 31 and an archive without a block both leave the flag at 0.
  for (const Case& c : {Case{30, 1}, Case{31, 0}, Case{0, 0}}) {
    SCOPED_TRACE(c.nVersion);
    // A plain library list box writes the part after the descriptor, standing in for what the
    // designer's own class stores there. Its stretching value 2 has to come back as the anchor.
    CListBoxRt lib;
    lib.SetText("after the block");
    lib.m_nFlexHorz = 2;
    CListBoxCtrl ctrl;
    ctrl.SetControlID(12);
    Bytes bytes = StoreWith([&](CArchive& ar) {
      if (c.nVersion == 0) {
        ctrl.Serialize(ar);
      } else {
        // The version object exists only around the descriptor and the block's fields: it is made
        // before the descriptor, marked after it, and destroyed before the library part is
        // written. Changing that order changes the layout the reader is tested on.
        CVersionInfo vi(ar, &lib, c.nVersion);
        ctrl.Serialize(ar);
        vi.Mark();
        ar << LONG(1);
        if (c.nVersion != 30) ar << LONG(99);  // a later block's own field
      }
      lib.Serialize(ar);
    });
    CVwListBox read;
    LoadWith(bytes, [&](CArchive& ar) { read.Serialize(ar); });
    EXPECT_EQ(read.m_bMultiColumn, c.lExpected);
    EXPECT_EQ(read.GetControlID(), 12);
    // This text reads correctly only if the reader stopped exactly where the library part begins,
    // which for version 31 means passing over the extra 99 as well.
    EXPECT_EQ(read.GetText(), CString("after the block"));
    EXPECT_EQ(read.m_nAnchorHorz, 2);
    EXPECT_EQ(read.m_nFlexHorz, 0);
  }
  // Written by the designer: the block of version 30 with the flag.
  CVwListBox written;
  written.m_bMultiColumn = 1;
  written.GetCtrl()->SetControlID(5);
  // The cases above use archives put together by hand; this one checks that the class's own
  // writing and reading agree.
  Bytes bytes = StoreWith([&](CArchive& ar) { written.Serialize(ar); });
  CVwListBox read;
  LoadWith(bytes, [&](CArchive& ar) { read.Serialize(ar); });
  EXPECT_EQ(read.m_bMultiColumn, 1);
  EXPECT_EQ(read.GetControlID(), 5);
}

TEST_F(DesignerObjectsTest, ButtonValuesReplaceTheExpressionOnlyWhenTheyDiffer) {
  CVwBtn button;
  button.SetEnableEx("2-1");
  button.SetVisibleEx("0*5");
  // The expression 2-1 already gives 1 and 0*5 already gives 0, so setting those values must leave
  // both texts untouched.
  button.SetEnableValue(1);
  button.SetVisibleValue(0);
  EXPECT_EQ(button.GetEnableRun().GetText(), CString("2-1")) << "the same value keeps the expression";
  EXPECT_EQ(button.GetVisibleRun().GetText(), CString("0*5"));
  // Now the values differ from the results 1 and 0, so each expression is replaced by the number
  // written out as text, and evaluating it gives that number back.
  button.SetEnableValue(0);
  button.SetVisibleValue(7);
  EXPECT_EQ(button.GetEnableRun().GetText(), CString("0"));
  EXPECT_EQ(button.GetVisibleRun().GetText(), CString("7"));
  EXPECT_EQ(button.GetEnableEx(), 0);
  EXPECT_EQ(button.GetVisibleEx(), 7);
}

TEST_F(DesignerObjectsTest, SpinnerOffersItsExpressionsToAutomation) {
  CVwSpinner spin;
  spin.m_strMinEq = "10/2";
  long lValue = 0;
  // Reading by name evaluates the stored expression, 10/2 giving 5, while writing by name stores
  // the number as new expression text, the sign included.
  ASSERT_TRUE(spin.GetDispProperty("MinimumEq", &lValue));
  EXPECT_EQ(lValue, 5);
  ASSERT_TRUE(spin.SetDispProperty("MaximumEq", 77));
  EXPECT_EQ(spin.m_strMaxEq, CString("77"));
  ASSERT_TRUE(spin.SetDispProperty("MinimumEq", -3));
  EXPECT_EQ(spin.m_strMinEq, CString("-3"));
  ASSERT_TRUE(spin.GetDispProperty("MaximumEq", &lValue));
  EXPECT_EQ(lValue, 77);
  EXPECT_TRUE(spin.GetDispProperty("Value", &lValue)) << "the library's own entries stay";
}

// A host that answers a fixed caption and notes the scroll requests.
class CFakeHost : public IDesignerObjectsHost {
public:
  CString caption;
  std::vector<std::pair<CWnd*, CWnd*>> scrolled;
  BOOL GetValueSourceCaption(CFormCtrl*, CString& strCaption) override {
    strCaption = caption;
    // An empty caption is reported as FALSE, so one fake host can play both the case with a
    // caption and the case without.
    return !caption.IsEmpty();
  }
  void ScrollChildIntoView(CWnd* pView, CWnd* pChild) override { scrolled.emplace_back(pView, pChild); }
};

// Installs a host for the length of a scope and puts the previous one back, also when a fatal
// check leaves the test early. Declare it after the host it installs, so that it is destroyed
// first and the global pointer never outlives its target.
class HostScope {
public:
  // The current host is read in the initializer list, before the body replaces it.
  explicit HostScope(IDesignerObjectsHost* pHost) : m_pSaved(DesignerObjectsHost()) { SetDesignerObjectsHost(pHost); }
  ~HostScope() { SetDesignerObjectsHost(m_pSaved); }

private:
  IDesignerObjectsHost* m_pSaved;
};

// The object's face painted on white; the number of dark pixels.
int DarkPixels(CCorvelCtrl& ob) {
  QImage img(220, 80, QImage::Format_RGB32);
  img.fill(Qt::white);
  {
    // The inner block ends the painter before the picture's pixels are read.
    QPainter painter(&img);
    AFX_PRINTER_PAGE pg;
    // At 96 dots per inch, with page and paper both the size of the picture, the whole page maps
    // onto the 220 by 80 image.
    pg.dpiX = pg.dpiY = 96;
    pg.width = pg.paperWidth = 220;
    pg.height = pg.paperHeight = 80;
    // The handle is detached before it is deleted, so the CDC's destructor does not delete it
    // again, and this happens while the painter it draws with still exists.
    CDC dc;
    dc.Attach(AfxCreatePreviewDC(&painter, pg));
    ob.PaintCtrl(&dc);
    ::DeleteDC(dc.Detach());
  }
  // Dark means a grey value below 96 of 255, so pale backgrounds and light edges are left out of
  // the count.
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (qGray(img.pixel(x, y)) < 96) ++n;
  return n;
}

TEST_F(DesignerObjectsTest, DataControlsShowTheirValueSourceOnTheDesignSurface) {
  CFakeHost host;
  HostScope scope(&host);
  for (const Kind& k : kKinds) {
    std::unique_ptr<CCorvelOb> pOb(k.make());
    // Null for kinds that are not controls; it is used only after the name check below has picked
    // the four kinds with a text face.
    auto* pCtrlOb = dynamic_cast<CCorvelCtrl*>(pOb.get());
    const std::string name = k.name;
    if (name != "edit" && name != "multi-line edit" && name != "combo box" && name != "list box") continue;
    SCOPED_TRACE(k.name);
    pOb->SetRect(CRect(4, 4, 200, 60));
    host.caption = "";
    // The same object is painted twice with nothing changed but the host's caption. Its plain face
    // serves as the baseline, so frames and buttons, which differ by kind, cancel out and more
    // than 20 extra dark pixels must come from the caption.
    const int nPlain = DarkPixels(*pCtrlOb);
    host.caption = "- 明確清單 -";
    const int nCaption = DarkPixels(*pCtrlOb);
    EXPECT_GT(nCaption, nPlain + 20) << "the caption is drawn over the library's face";
  }
}

}  // namespace designer_objects_test
