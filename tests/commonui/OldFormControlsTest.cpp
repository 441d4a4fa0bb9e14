// An old-format form's Forms 2.0 controls read as either program reads
// them: hosted in a Form control of their own, in tab order, each by its
// kind, placed in a target's measures, with its font; and the message that
// names the controls no form object can carry.
#include <QTemporaryDir>

#include <fstream>

#include "../userapp/OldFormatForms.h"
#include "CommonUiTest.h"
#include "afx/File.h"
#include "com/Forms2.h"
#include "commonui/OldFormControls.h"
#include "formmodel/UserForm.h"
#include "velmora/ExtLF.h"
#include "win32/MessageBoxResponder.h"

namespace old_form_controls_test {

using old_format_forms::MakeOldForm;

class OldFormControlsTest : public CommonUiTest {
protected:
  CString Write(const char* name, const std::vector<BYTE>& bytes) {
    const std::string path = m_dir.filePath(name).toStdString();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path.c_str();
  }
  QTemporaryDir m_dir;
};

TEST_F(OldFormControlsTest, TheControlsAreReadInTabOrderByKindAndScaled) {
  CFile file(Write("Plain.vyr", MakeOldForm({})), CFile::modeRead);
  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
  CUserForm form;
  ASSERT_TRUE(form.Create(nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &host, 1, &file, TRUE));

  CDWordArray order;
  oldform::GetTabOrder(&form, order);
  ASSERT_EQ(order.GetSize(), 14);
  COleDispatchDriver dispatch(oldform::FormDispatchOf(&form));
  ASSERT_NE(dispatch.m_lpDispatch, nullptr);
  const oldform::CProps props{dispatch};
  COleDispatchDriver controls(props.Object(DISPID_FM_CONTROLS));
  const float fWidth = props.Single(DISPID_FM_INSIDEWIDTH), fHeight = props.Single(DISPID_FM_INSIDEHEIGHT);
  std::vector<oldform::Kind> kinds;
  std::vector<CRect> rects;
  for (INT_PTR i = 0; i < order.GetSize(); ++i) {
    LPDISPATCH pItem = nullptr;
    controls.InvokeHelper(DISPID_FM_ITEMBYID, DISPATCH_METHOD, VT_DISPATCH, &pItem, VTS_I4, LONG(order[i]));
    COleDispatchDriver control(pItem);
    const oldform::Kind kind = oldform::KindOf(control.m_lpDispatch);
    if (kind == oldform::Kind::None) continue;
    kinds.push_back(kind);
    rects.push_back(oldform::ScaledRect(oldform::CProps{control}, fWidth, fHeight, 838, 702));
    CExtLF font;
    EXPECT_TRUE(oldform::ConvertFont(control.m_lpDispatch, font)) << i;
  }
  ASSERT_EQ(rects.size(), 8u);
  // Label1 first, CommandButton1 last, at the places the user program's
  // frame of 838 x 702 gives them (a label's rectangle then grows by 3
  // above and below).
  using K = oldform::Kind;
  // Check boxes, option buttons and the frame know "Caption" and read as
  // labels.
  EXPECT_EQ(kinds, (std::vector<K>{K::Label, K::Edit, K::Combo, K::Label, K::Label, K::Label, K::Label, K::Button}));
  EXPECT_EQ(rects.front(), CRect(107, 23, 190, 59));
  EXPECT_EQ(rects.back(), CRect(467, 360, 502, 383));
  form.DestroyWindow();
  host.DestroyWindow();
}

TEST_F(OldFormControlsTest, ControlsThatCannotBeCarriedAreNamedOnce) {
  CStringArray none, locked, upper;
  EXPECT_TRUE(oldform::ReportUnconverted(none, none));
  locked.Add("ComboBox1");
  locked.Add("CommandButton1");
  upper.Add("TextBox2");
  ExpectMessageBox(IDOK, "ComboBox1\nCommandButton1");
  ExpectMessageBox(IDOK, "TextBox2");
  EXPECT_FALSE(oldform::ReportUnconverted(locked, upper));
}

}  // namespace old_form_controls_test
