// Controls drawn by their parent or showing images: the face and the items
// of owner-drawn combo boxes come through WM_DRAWITEM / WM_MEASUREITEM, and
// buttons and statics show the bitmaps and icons set on them.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QImage>

#include <algorithm>
#include <vector>

#include "UiTest.h"
#include "ui/Button.h"
#include "ui/ComboBox.h"
#include "ui/IconFromBitmaps.h"
#include "ui/Static.h"

namespace owner_draw_and_images_test {
COLORREF ItemColour(ULONG_PTR data) { return RGB(int(data * 40 % 256), 90, 200 - int(data * 30 % 200)); }

// A parent that draws the items of its owner-drawn children in a colour
// made from their item data and records what it was asked.
class COwner : public CWnd {
public:
  std::vector<DRAWITEMSTRUCT> draws;
  std::vector<MEASUREITEMSTRUCT> measures;
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == WM_DRAWITEM) {
      auto* d = reinterpret_cast<LPDRAWITEMSTRUCT>(lParam);
      draws.push_back(*d);
      CDC::FromHandle(d->hDC)->FillSolidRect(&d->rcItem, ItemColour(d->itemData));
      return TRUE;
    }
    if (msg == WM_MEASUREITEM) {
      auto* m = reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam);
      measures.push_back(*m);
      m->itemHeight = m->itemID == UINT(-1) ? 24 : 10 + 5 * m->itemID;
      return TRUE;
    }
    return CWnd::WindowProc(msg, wParam, lParam);
  }
};

QColor At(const QImage& img, QPoint p) { return QColor(img.pixel(p)); }
QColor Of(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

class OwnerDrawAndImagesTest : public UiTest {};

TEST_F(OwnerDrawAndImagesTest, OwnerDrawnComboBoxFaceIsDrawnByTheParent) {
  COwner owner;
  ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
  CComboBox combo;
  ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED, CRect(10, 10, 170, 150), &owner, 77));
  ASSERT_FALSE(owner.measures.empty());
  EXPECT_EQ(owner.measures.front().itemID, UINT(-1)) << "the selection field is measured first";
  EXPECT_EQ(owner.measures.front().CtlType, UINT(ODT_COMBOBOX));
  EXPECT_EQ(combo.GetItemHeight(-1), 24);
  CRect rc;
  combo.GetWindowRect(&rc);
  EXPECT_GE(rc.Height(), 24);

  // Without CBS_HASSTRINGS the "string" is the item data.
  for (ULONG_PTR data : {0x11, 0x22, 0x33}) combo.AddString(reinterpret_cast<LPCSTR>(data));
  EXPECT_EQ(combo.GetItemData(1), 0x22u);

  struct Row { int sel; UINT item; ULONG_PTR data; };
  for (const Row& row : {Row{1, 1, 0x22}, Row{2, 2, 0x33}, Row{-1, UINT(-1), 0}}) {
    SCOPED_TRACE(row.sel);
    combo.SetCurSel(row.sel);
    owner.draws.clear();
    QImage shot = combo.GetQWidget()->grab().toImage();
    ASSERT_EQ(owner.draws.size(), 1u);
    const DRAWITEMSTRUCT& d = owner.draws[0];
    EXPECT_EQ(d.CtlID, 77u);
    EXPECT_EQ(d.hwndItem, combo.m_hWnd);
    EXPECT_TRUE(d.itemState & ODS_COMBOBOXEDIT);
    EXPECT_EQ(d.itemID, row.item);
    EXPECT_EQ(d.itemData, row.data);
    CRect item(d.rcItem);
    ASSERT_FALSE(item.IsRectEmpty());
    EXPECT_EQ(At(shot, QPoint(item.CenterPoint().x, item.CenterPoint().y)), Of(ItemColour(row.data)));
  }

  // The drop-down's items are drawn by the parent too, without the face flag.
  auto* qc = qobject_cast<QComboBox*>(combo.GetQWidget());
  ASSERT_NE(qc, nullptr);
  owner.draws.clear();
  combo.ShowDropDown(TRUE);
  AfxPumpMessages();
  QImage list = qc->view()->viewport()->grab().toImage();
  combo.ShowDropDown(FALSE);
  std::vector<UINT> items;
  for (const DRAWITEMSTRUCT& d : owner.draws)
    if (!(d.itemState & ODS_COMBOBOXEDIT)) items.push_back(d.itemID);
  std::sort(items.begin(), items.end());
  items.erase(std::unique(items.begin(), items.end()), items.end());
  EXPECT_EQ(items, (std::vector<UINT>{0, 1, 2}));
  QRect second = qc->view()->visualRect(qc->model()->index(1, 0));
  EXPECT_EQ(At(list, second.center()), Of(ItemColour(0x22)));
}

TEST_F(OwnerDrawAndImagesTest, OwnerDrawnDropDownKeepsItsEditField) {
  // With an edit field only the list's items are the parent's to draw.
  COwner owner;
  ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
  CComboBox combo;
  ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, CRect(10, 10, 170, 150),
                           &owner, 78));
  for (const char* t : {"alpha", "beta"}) combo.AddString(t);
  combo.SetCurSel(1);
  owner.draws.clear();
  combo.GetQWidget()->grab();
  EXPECT_TRUE(std::none_of(owner.draws.begin(), owner.draws.end(),
                           [](const DRAWITEMSTRUCT& d) { return d.itemState & ODS_COMBOBOXEDIT; }));
  CString text;
  combo.GetWindowText(text);
  EXPECT_EQ(text, "beta");
  combo.SetWindowText("typed");
  combo.GetWindowText(text);
  EXPECT_EQ(text, "typed");

  owner.draws.clear();
  combo.ShowDropDown(TRUE);
  AfxPumpMessages();
  qobject_cast<QComboBox*>(combo.GetQWidget())->view()->viewport()->grab();
  combo.ShowDropDown(FALSE);
  EXPECT_TRUE(std::any_of(owner.draws.begin(), owner.draws.end(), [](const DRAWITEMSTRUCT& d) { return d.itemID == 1; }));
}

TEST_F(OwnerDrawAndImagesTest, VariableOwnerDrawnItemsAreMeasuredOneByOne) {
  COwner owner;
  ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
  CComboBox combo;
  ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS,
                           CRect(10, 10, 170, 150), &owner, 78));
  for (const char* t : {"a", "b", "c"}) combo.AddString(t);
  combo.SetItemData(2, 0x33);
  owner.measures.clear();
  auto* qc = qobject_cast<QComboBox*>(combo.GetQWidget());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(qc->view()->sizeHintForRow(i), 10 + 5 * i) << i;
  bool sawData = false;
  for (const auto& m : owner.measures) sawData |= m.itemID == 2 && m.itemData == 0x33;
  EXPECT_TRUE(sawData);
}

// A 16 x 16 bitmap of one colour.
void SolidBitmap(CBitmap& bmp, COLORREF c) {
  std::vector<DWORD> bits(16 * 16, DWORD(GetRValue(c)) << 16 | DWORD(GetGValue(c)) << 8 | GetBValue(c));
  ASSERT_TRUE(bmp.CreateBitmap(16, 16, 1, 32, bits.data()));
}

TEST_F(OwnerDrawAndImagesTest, ButtonsAndStaticsShowTheirImages) {
  CWnd top;
  ASSERT_TRUE(top.CreateEx(0, AfxRegisterWndClass(0), "top", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
  CBitmap red, blue;
  SolidBitmap(red, RGB(220, 0, 0));
  SolidBitmap(blue, RGB(0, 0, 230));
  ICONINFO info{TRUE, 0, 0, nullptr, blue};
  HICON icon = ::CreateIconIndirect(&info);
  ASSERT_NE(icon, nullptr);

  CButton bmpButton, iconButton;
  ASSERT_TRUE(bmpButton.Create("Go", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | BS_BITMAP, CRect(10, 10, 70, 40), &top, 1));
  ASSERT_TRUE(iconButton.Create("Go", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | BS_ICON, CRect(80, 10, 140, 40), &top, 2));
  EXPECT_EQ(bmpButton.SetBitmap(red), nullptr);
  EXPECT_EQ(bmpButton.GetBitmap(), static_cast<HBITMAP>(red));
  EXPECT_EQ(iconButton.SetIcon(icon), nullptr);
  EXPECT_EQ(iconButton.GetIcon(), icon);
  EXPECT_EQ(bmpButton.SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(HBITMAP(red))),
            reinterpret_cast<LRESULT>(HBITMAP(red))) << "the previous image comes back";

  CStatic iconStatic, bmpStatic;
  ASSERT_TRUE(iconStatic.Create("", WS_CHILD | WS_VISIBLE | SS_ICON, CRect(10, 60, 100, 150), &top, 3));
  ASSERT_TRUE(bmpStatic.Create("", WS_CHILD | WS_VISIBLE | SS_BITMAP, CRect(120, 60, 200, 150), &top, 4));
  EXPECT_EQ(iconStatic.SetIcon(icon), nullptr);
  EXPECT_EQ(iconStatic.GetIcon(), icon);
  EXPECT_EQ(iconStatic.SendMessage(STM_GETIMAGE, IMAGE_ICON), reinterpret_cast<LRESULT>(icon));
  EXPECT_EQ(bmpStatic.SetBitmap(blue), nullptr);
  EXPECT_EQ(bmpStatic.SetBitmap(red), static_cast<HBITMAP>(blue));
  EXPECT_EQ(bmpStatic.GetBitmap(), static_cast<HBITMAP>(red));
  CRect rc;
  iconStatic.GetClientRect(&rc);
  EXPECT_EQ(rc.Size(), CSize(16, 16)) << "an image static takes its image's size";

  struct Row { const char* name; CWnd* wnd; COLORREF colour; };
  const Row rows[] = {
      {"bitmap button", &bmpButton, RGB(220, 0, 0)},
      {"icon button", &iconButton, RGB(0, 0, 230)},
      {"icon static", &iconStatic, RGB(0, 0, 230)},
      {"bitmap static", &bmpStatic, RGB(220, 0, 0)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    QImage shot = row.wnd->GetQWidget()->grab().toImage();
    EXPECT_EQ(At(shot, shot.rect().center()), Of(row.colour));
  }
  // Image buttons show the image alone.
  EXPECT_TRUE(qobject_cast<QAbstractButton*>(bmpButton.GetQWidget())->text().isEmpty());
  ::DestroyIcon(icon);
}

}  // namespace owner_draw_and_images_test
