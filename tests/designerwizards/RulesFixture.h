// The designer surface the rules dialog and the rules wizard's pages are
// tested on: a form in an edit-mode view, modal dialogs and message boxes
// scripted (one a test did not expect fails it), and small makers of
// controls and rules.
#pragma once

#include <string>

#include "designer/VwObs.h"
#include "formmodel/RuleOb.h"
#include "formmodel/TextBoxCtrl.h"
#include "tests/vyrapp/DesignSurfaceFixture.h"
#include "ui/ModalResponder.h"
#include "win32/MessageBoxResponder.h"

class RulesFixture : public listgridtest::DesignSurfaceFixture {
protected:
  void SetUp() override {
    DesignSurfaceFixture::SetUp();
    CModalResponder::Install([](const CString& what) { ADD_FAILURE() << what.GetString(); });
    ResetMessageBoxes();
    SetUnexpectedMessageBoxHandler([](const std::string& what) { ADD_FAILURE() << what; });
  }
  void TearDown() override {
    EXPECT_EQ(CModalResponder::Pending(), 0) << "scripted modal answers were not used";
    CModalResponder::Uninstall();
    EXPECT_EQ(PendingMessageBoxes(), 0u) << "expected message boxes were not shown";
    SetUnexpectedMessageBoxHandler(nullptr);
    ResetMessageBoxes();
    DesignSurfaceFixture::TearDown();
  }

  template <class TOb, class TCtrl>
  static TOb* NewOb(const char* name, LONG nId, CRect rc) {
    auto* pOb = new TOb;
    pOb->SetCtrl(new TCtrl);
    pOb->SetCode(name, -1);
    pOb->SetRect(rc);
    pOb->GetCtrl()->SetControlID(nId);
    return pOb;
  }
  // A form with two text boxes, Edit1 (id 11) and Edit2 (id 12).
  void OpenForm() {
    Open({NewOb<vyr::CVwEdit, CTextBoxCtrl>("Edit1", 11, CRect(10, 10, 110, 34)),
          NewOb<vyr::CVwEdit, CTextBoxCtrl>("Edit2", 12, CRect(10, 40, 110, 64))});
  }
  CRuleOb* Own(CRuleOb* pRule, int nTarget) {
    pRule->SetOwner(m_doc.get());
    pRule->SetTargetId(nTarget);
    pRule->SetDefaultMessage();
    return pRule;
  }
  static std::string Text(const CRuleItem* p) {
    CString s;
    p->GetText(s);
    return s.GetString();
  }
  static void Shot(CWnd& wnd, const char* name) {
    AfxPumpMessages();
    wnd.GetQWidget()->grab().save(QString::fromUtf8((std::string("/tmp/rulesdlg-") + name + ".png").c_str()));
  }
};
