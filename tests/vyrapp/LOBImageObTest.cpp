// The designer's LOB image object: only its sunken frame on the design
// surface, the design grid with "LOB 控制項" when the form runs in the
// designer, its file name property and the search for a relative name,
// its colours and file through the archive, and copies with no window and
// a descriptor of their own. (The user program reading these bytes is
// tests/runtime/gui/VwLOBImageTest.cpp.)
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "DesignSurfaceFixture.h"
#include "designer/DesignGridWnd.h"
#include "designer/VwLOBImageOb.h"
#include "formmodel/LOBImageCtrl.h"

namespace {

using namespace vyr;
using listgridtest::DesignSurfaceFixture;
namespace fs = std::filesystem;

class LOBImageObTest : public DesignSurfaceFixture {
protected:
  static CVwLOBImageOb* NewLOB() {
    auto* p = new CVwLOBImageOb;
    p->SetCode("Picture", -1);
    p->SetRect(CRect(40, 40, 240, 180));
    return p;
  }
};

TEST_F(LOBImageObTest, TheDesignSurfacePaintsAFrameAndRunningShowsTheLOBCaption) {
  CVwLOBImageOb* lob = NewLOB();
  lob->SetBkgndColor(RGB(250, 250, 200));
  lob->SetFill(TRUE);
  Open({lob});
  EXPECT_EQ(lob->GetCtrlWnd(), nullptr);
  EXPECT_FALSE(lob->IsRealCtrl());
  Shot("/tmp/listgrid-lob-design.png");
  // The frame: a sunken edge painted over the object's rectangle.
  const QImage design = V().GetQWidget()->grab().toImage();
  const CRect rc = V().DocToClient(lob->GetRect());
  EXPECT_NE(design.pixelColor(rc.left, rc.top + 20), design.pixelColor(rc.left + 20, rc.top + 20));
  V().SetEditMode(FALSE);
  AfxPumpMessages();
  auto* pGrid = dynamic_cast<CDesignGridWnd*>(lob->GetCtrlWnd());
  ASSERT_TRUE(pGrid);
  EXPECT_EQ(pGrid->GetMessageText(), "LOB 控制項");
  EXPECT_EQ(dynamic_cast<CDesignGridOwnedWnd*>(pGrid)->m_pOwner, lob);
  EXPECT_TRUE(pGrid->GetExStyle() & WS_EX_CLIENTEDGE);
  EXPECT_EQ(pGrid->GetCellBackColor(), RGB(250, 250, 200));
  Shot("/tmp/listgrid-lob-run.png");
  V().SetEditMode(TRUE);
  AfxPumpMessages();
  EXPECT_EQ(lob->GetCtrlWnd(), nullptr);
  Check();
  EXPECT_EQ(lob->GetBaseCode(), "LOBControl");
}

TEST_F(LOBImageObTest, FileNamePropertyAndTheSearchForARelativeName) {
  CVwLOBImageOb lob;
  CUIntArray ids;
  lob.GetPropList(ids);
  ASSERT_GT(ids.GetSize(), 0);
  EXPECT_EQ(ids[ids.GetSize() - 1], 30081u);
  std::unique_ptr<CPropOb> p(lob.GetPropByID(30082));
  auto* pFile = dynamic_cast<CPropFile*>(p.get());
  ASSERT_TRUE(pFile);
  EXPECT_EQ(pFile->GetNameID(), 30081u);
  EXPECT_EQ(pFile->GetCaptionID(), 26654u);
  EXPECT_EQ(pFile->GetKind(), int(CPropOb::kindFile));
  std::unique_ptr<CPropOb> byName(lob.GetPropByID(30081));
  ASSERT_TRUE(dynamic_cast<CPropFile*>(byName.get()));
  pFile->SetValueText("picture.png");
  pFile->Apply();
  EXPECT_EQ(lob.m_strFileName, "picture.png");

  // A name without a drive letter that the search finds becomes its full
  // path; a name not found and a name with a drive letter (even one that
  // names a file here) stay as they are.
  const fs::path dir = fs::temp_directory_path() / ("listgrid-lob-" + std::to_string(::getpid()));
  fs::create_directories(dir / "sub");
  std::ofstream(dir / "picture.png") << "x";
  std::ofstream(dir / "sub" / "inner.png") << "x";
  std::ofstream(dir / "C:picture.png") << "x";
  const fs::path old = fs::current_path();
  fs::current_path(dir);
  const struct {
    const char* name;
    std::string after;
  } cases[] = {
      {"picture.png", (dir / "picture.png").lexically_normal().string()},
      {"sub/../sub/inner.png", (dir / "sub" / "inner.png").lexically_normal().string()},
      {"missing.png", "missing.png"},
      {"C:picture.png", "C:picture.png"},
      {"/elsewhere/picture.png", "/elsewhere/picture.png"},
  };
  for (const auto& c : cases) {
    lob.m_strFileName = c.name;
    lob.OnUpdate(1, 0);
    EXPECT_EQ(std::string(lob.m_strFileName), c.after) << c.name;
  }
  fs::current_path(old);
  fs::remove_all(dir);
}

TEST_F(LOBImageObTest, ArchiveKeepsColoursAndFileAndCopiesStartWithoutAWindow) {
  CVwLOBImageOb lob;
  lob.SetRect(CRect(1, 2, 101, 52));
  lob.SetBkgndColor(RGB(11, 12, 13));
  lob.SetColor(RGB(21, 22, 23));
  lob.m_strFileName = "/srv/圖片.png";
  lob.GetCtrl()->SetControlID(5);
  const std::vector<BYTE> bytes = Bytes(lob);
  std::unique_ptr<CVwLOBImageOb> read = Reload<CVwLOBImageOb>(bytes);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->CCorvelOb::GetBkgndColor(), RGB(11, 12, 13));
  EXPECT_EQ(read->CCorvelOb::GetColor(), RGB(21, 22, 23));
  EXPECT_EQ(read->m_strFileName, "/srv/圖片.png");
  EXPECT_EQ(read->GetCtrl()->GetControlID(), 5);
  EXPECT_EQ(Bytes(*read), bytes);

  // A copy of an object with a window: same settings, no window, its own
  // descriptor.
  CVwLOBImageOb* shown = NewLOB();
  shown->m_strFileName = "a.png";
  Open({shown});
  V().SetEditMode(FALSE);
  AfxPumpMessages();
  ASSERT_TRUE(shown->GetCtrlWnd());
  std::unique_ptr<CCorvelOb> copy(shown->Duplicate());
  auto* pCopy = dynamic_cast<CVwLOBImageOb*>(copy.get());
  ASSERT_TRUE(pCopy);
  EXPECT_EQ(pCopy->GetCtrlWnd(), nullptr);
  EXPECT_EQ(pCopy->m_strFileName, "a.png");
  EXPECT_NE(pCopy->GetCtrl(), shown->GetCtrl());
  V().SetEditMode(TRUE);
  AfxPumpMessages();
}

}  // namespace
