// The user program's form frame and the frame object a form archive carries
// for it. The frame titles a form by its server, its caption and the table
// or form it shows, and tells the main window whether forms run maximized.
#pragma once

#include "velmora/CorvelFrame.h"

class CPanelAttributes;

// The form document as the frame's title asks it.
class IRunFormDocument {
public:
  virtual ~IRunFormDocument() = default;
  virtual CPanelAttributes* GetPanel() = 0;
  // The form's own caption, kept when the document's title was first set.
  virtual CString GetSavedFrameTitle() const = 0;
};

// The main window as the form frames tell it about maximized forms.
class IRunMainFrame {
public:
  virtual ~IRunMainFrame() = default;
  virtual void SetDocumentMaximized(BOOL bMaximized) = 0;
};

namespace orlund {

class CVyrFrame : public CCorvelFrame {
  DECLARE_DYNCREATE(CVyrFrame)
public:
  ~CVyrFrame() override;
  void OnUpdateFrameTitle(BOOL bAddToTitle) override;

protected:
  afx_msg void OnWindowPosChanging(WINDOWPOS* lpwndpos);
  DECLARE_MESSAGE_MAP()
};

class CVyrFrameOb : public CCorvelFrameOb {
  DECLARE_SERIAL(CVyrFrameOb)
public:
  ~CVyrFrameOb() override;
};

// The frame title of a form from the framework's title: a server form path
// (text TAB server TAB owner TAB name TAB ...) or a generated table form
// (text CR server CR owner CR table CR ...) becomes "server: owner.name";
// the form's server is put in front once, after the caption when the form
// shows its title.
CString MakeFormFrameTitle(const CString& strDefault, const CString& strServer, const CString& strCaption,
                           BOOL bShowFormTitle);

}  // namespace orlund
