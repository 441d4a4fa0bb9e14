// A designer form view on the offscreen platform with the objects a test
// gives it, for the list, grid and LOB image objects' tests: their design
// windows, property items and archive bytes.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "designer/VwObs.h"
#include "formmodel/VyrDoc.h"
#include "tests/ui/UiTest.h"
#include "tests/win32/TestSupport.h"
#include "trimvel/Trimvel.h"
#include "ui/CreateContext.h"
#include "ui/MessageLoop.h"
#include "velmora/CorvelUndo.h"
#include "velmora/Velmora.h"
#include "vyrapp/VyrApp.h"
#include "vyrapp/VyrView.h"

// Qt last: its keyword macros would break the headers above.
#include <QImage>
#include <QWidget>

namespace listgridtest {

class DesignSurfaceFixture : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    m_config = std::make_unique<ScopedConfigDir>();
    PlxInitModule(TRUE);
    WqnInitModule();
    vyr::RegisterFormObjectClasses();
    m_app = std::make_unique<CVyrApp>();
  }
  void TearDown() override {
    Close();
    m_app.reset();
    m_config.reset();
    UiTest::TearDown();
  }
  // A new 800 by 600 form with the objects, shown in a view in edit mode.
  void Open(const std::vector<CCorvelOb*>& obs, CSize window = CSize(640, 480)) {
    m_doc = std::make_unique<CVyrDoc>();
    m_doc->m_bAutoDelete = FALSE;
    auto* frameOb = new vyr::CVyrFrameOb;
    frameOb->m_nWidth = 800;
    frameOb->m_nHeight = 600;
    m_doc->SetFrameOb(frameOb);
    for (CCorvelOb* p : obs) m_doc->AddOb(p);
    m_parent = std::make_unique<CWnd>();
    ASSERT_TRUE(m_parent->CreateEx(0, nullptr, "form", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                   CRect(0, 0, window.cx + 20, window.cy + 20), nullptr, 0));
    CCreateContext ctx;
    ctx.m_pCurrentDoc = m_doc.get();
    m_view = new CVyrView;
    ASSERT_TRUE(m_view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(CPoint(0, 0), window), m_parent.get(), 1, &ctx));
    m_view->OnInitialUpdate();
    AfxPumpMessages();
    ASSERT_TRUE(m_view->IsEditMode());
    Check();
  }
  // A form read from a file's bytes as the designer reads one, shown in a
  // view of a form window's size in edit mode.
  void OpenBytes(const std::vector<BYTE>& bytes) {
    m_doc = std::make_unique<CVyrDoc>();
    m_doc->m_bAutoDelete = FALSE;
    ASSERT_TRUE(m_doc->LoadArchive(bytes.data(), bytes.size()));
    m_parent = std::make_unique<CWnd>();
    ASSERT_TRUE(m_parent->CreateEx(0, nullptr, "form", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1220, 820), nullptr, 0));
    CCreateContext ctx;
    ctx.m_pCurrentDoc = m_doc.get();
    m_view = new CVyrView;
    ASSERT_TRUE(m_view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1200, 800), m_parent.get(), 1, &ctx));
    m_view->OnInitialUpdate();
    AfxPumpMessages();
    ASSERT_TRUE(m_view->IsEditMode());
  }
  void Close() {
    if (m_parent && m_parent->m_hWnd) m_parent->DestroyWindow();
    AfxPumpMessages();
    m_parent.reset();
    m_view = nullptr;
    if (m_doc) m_doc->DeleteContents();
    m_doc.reset();
  }
  CVyrView& V() { return *m_view; }
  // The library's own consistency check of the view and its windows.
  void Check() {
    CString why;
    EXPECT_TRUE(V().CheckEditState(why)) << why.GetString();
  }
  // The view as a person sees it, saved for looking at.
  void Shot(const char* path) {
    AfxPumpMessages();
    V().GetQWidget()->grab().save(QString::fromUtf8(path));
  }
  static std::vector<BYTE> Bytes(const CCorvelOb& ob) {
    CCorvelBytes bytes;
    CorvelStoreOb(&ob, bytes);
    return bytes;
  }
  template <class T>
  static std::unique_ptr<T> Reload(const std::vector<BYTE>& bytes) {
    std::unique_ptr<CCorvelOb> p(CorvelLoadOb(bytes));
    auto* pT = dynamic_cast<T*>(p.get());
    if (pT) p.release();
    return std::unique_ptr<T>(pT);
  }

  std::unique_ptr<ScopedConfigDir> m_config;
  std::unique_ptr<CVyrApp> m_app;
  std::unique_ptr<CVyrDoc> m_doc;
  std::unique_ptr<CWnd> m_parent;
  CVyrView* m_view = nullptr;
};

}  // namespace listgridtest
