// The LOB image object of the user program without its viewer: the archive
// both programs write (descriptor, colours, file name, embedded record,
// library data), copies, and what it answers without a window.
#include "../../trimvel/FormLibSupport.h"
#include "RuntimeGuiTest.h"
#include "designer/VwLOBImageOb.h"
#include "formmodel/FormObjectCtrl.h"
#include "runtime/VwLOBImage.h"

namespace vw_lob_image_test {

using orlund::CVwLOBImageOb;

// Adds nothing to RuntimeGuiTest. The objects under test are not put into a view, so their answers
// come from their own members alone.
class VwLOBImageTest : public RuntimeGuiTest {};

// Round trip both ways: the designer's object is stored, read by the runtime object, stored again
// and read back by the designer's class.
TEST_F(VwLOBImageTest, BothProgramsReadWhatTheOtherWrites) {
  vyr::CVwLOBImageOb designed;
  auto* pCtrl = static_cast<CLOBImageCtrl*>(designed.GetCtrl());
  pCtrl->SetControlID(9);
  pCtrl->GetRecord().m_nDisplay = 3;
  pCtrl->GetRecord().m_nPicturePresentation = 4;
  pCtrl->GetRecord().m_binding = CColumnBinding{0, 11};
  designed.SetBkgndColor(RGB(1, 2, 3));
  designed.SetColor(RGB(4, 5, 6));
  // Characters outside ASCII in both the folder and the file name show that the stored text keeps
  // its encoding.
  designed.m_strFileName = "/srv/照片/預設.png";
  designed.SetRect(CRect(10, 20, 210, 220));
  // This text is read behind the embedded record. A reader that takes too many or too few bytes of
  // the record would garble it.
  designed.SetText("after the record");
  Bytes bytes = StoreWith([&](CArchive& ar) { designed.Serialize(ar); });

  CVwLOBImageOb run;
  LoadWith(bytes, [&](CArchive& ar) { run.Serialize(ar); });
  ASSERT_NE(run.m_pCtrl, nullptr);
  EXPECT_EQ(run.GetControlID(), 9);
  EXPECT_EQ(run.m_pCtrl->GetRecord().m_nDisplay, 3);
  EXPECT_EQ(run.m_pCtrl->GetRecord().m_nPicturePresentation, 4);
  EXPECT_EQ(run.m_pCtrl->GetRecord().m_binding.nColumnIndex, 11);
  EXPECT_EQ(run.GetBkgndColor(), RGB(1, 2, 3));
  EXPECT_EQ(run.GetColor(), RGB(4, 5, 6));
  EXPECT_EQ(run.m_strFileName, CString("/srv/照片/預設.png"));
  EXPECT_EQ(run.GetRect(), CRect(10, 20, 210, 220));
  EXPECT_EQ(run.GetText(), CString("after the record"));

  // The user program writes the same layout back.
  Bytes again = StoreWith([&](CArchive& ar) { run.Serialize(ar); });
  // Comparing whole archives also catches differences in fields that the checks above do not look
  // at.
  EXPECT_EQ(again, bytes);
  vyr::CVwLOBImageOb read;
  LoadWith(again, [&](CArchive& ar) { read.Serialize(ar); });
  EXPECT_EQ(read.m_strFileName, designed.m_strFileName);
  EXPECT_EQ(GetObjectCtrlId(&read), 9);
}

TEST_F(VwLOBImageTest, ACopyHasTheSettingsAndFileButNoDescriptor) {
  CVwLOBImageOb ob;
  ob.m_pCtrl = new CLOBImageCtrl;
  ob.m_pCtrl->SetControlID(4);
  ob.m_strFileName = "a.png";
  ob.m_dwStyle2 = 0x1234;
  ob.SetBkgndColor(RGB(9, 9, 9));
  // The caller owns what Duplicate returns. It comes back as the base type, so the cast below also
  // checks which class was made.
  std::unique_ptr<CCorvelOb> copy(ob.Duplicate());
  auto* p = dynamic_cast<CVwLOBImageOb*>(copy.get());
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->m_strFileName, CString("a.png"));
  EXPECT_EQ(p->m_dwStyle2, DWORD(0x1234));
  EXPECT_EQ(p->GetBkgndColor(), RGB(9, 9, 9));
  EXPECT_EQ(p->m_pCtrl, nullptr);
  // The source answers 4 here; an object without a descriptor answers -1.
  EXPECT_EQ(p->GetControlID(), -1);
}

TEST_F(VwLOBImageTest, WithoutAWindowItAnswersTheDefaults) {
  CVwLOBImageOb ob;
  EXPECT_EQ(ob.GetBaseCode(), CString("LOBImageText"));
  CString text;
  ob.GetStatusText(text);
  EXPECT_EQ(text, CString("LOB"));
  // With no window there is nothing to save, and that counts as success even for this path.
  EXPECT_TRUE(ob.SaveEditedText("/no/file"));
  ob.m_strFileName = "/no/such.png";
  // These calls have no result to compare; the test only needs them to return with the file
  // missing and no descriptor set.
  ob.ReloadFile();
  ob.ClearIfBound();
  ob.LoadFile("/no/such.png");
  EXPECT_EQ(ob.GetLOBWnd(), nullptr);
  EXPECT_TRUE(ob.GetRunStyle() & WS_CHILD);
  EXPECT_TRUE(ob.GetRunStyle() & WS_VISIBLE);
}

}  // namespace vw_lob_image_test
