// A combo box window takes its face's height for its font, whatever height
// it is given (that is the height with the list dropped): made, moved and
// given another font, it is as high as AfxComboBoxHeight says, the height a
// form's designer shows.
#include <cstring>

#include "UiTest.h"
#include "ui/ComboBox.h"
#include "ui/GdiObject.h"
#include "ui/MessageLoop.h"

namespace combo_box_face_test {

class ComboBoxFaceTest : public UiTest {};

int Height(const CWnd& wnd) {
  CRect rc;
  wnd.GetWindowRect(&rc);
  return rc.Height();
}

TEST_F(ComboBoxFaceTest, TheFaceFollowsTheFontAndKeepsTheDropHeight) {
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
  LOGFONT small{}, big{};
  small.lfHeight = -12;
  big.lfHeight = -32;
  for (LOGFONT* lf : {&small, &big}) {
    lf->lfWeight = FW_NORMAL;
    std::strcpy(lf->lfFaceName, "Sans");
  }
  const int smallFace = AfxComboBoxHeight(CBS_DROPDOWN, small), bigFace = AfxComboBoxHeight(CBS_DROPDOWN, big);
  ASSERT_GT(bigFace, smallFace);
  CFont smallFont, bigFont;
  smallFont.CreateFontIndirect(&small);
  bigFont.CreateFontIndirect(&big);

  for (DWORD kind : {DWORD(CBS_DROPDOWN), DWORD(CBS_DROPDOWNLIST)}) {
    SCOPED_TRACE(kind);
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | kind, CRect(10, 10, 120, 21), &parent, 5));
    combo.SetFont(&smallFont);
    EXPECT_EQ(Height(combo), AfxComboBoxHeight(kind, small)) << "no lower than its face";
    // A larger font makes a higher face at once, as a smaller one a lower.
    combo.SetFont(&bigFont);
    EXPECT_EQ(Height(combo), AfxComboBoxHeight(kind, big));
    combo.SetFont(&smallFont);
    EXPECT_EQ(Height(combo), AfxComboBoxHeight(kind, small));
    // Moved with a drop height: the face stays, the list keeps the height.
    combo.MoveWindow(CRect(10, 10, 120, 210));
    EXPECT_EQ(Height(combo), AfxComboBoxHeight(kind, small));
    combo.SetFont(&bigFont);
    CRect dropped;
    combo.SendMessage(CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    EXPECT_EQ(dropped.Height(), 200);
    EXPECT_EQ(Height(combo), AfxComboBoxHeight(kind, big));
    combo.DestroyWindow();
  }
  parent.DestroyWindow();
  AfxPumpMessages();
}

}  // namespace combo_box_face_test
