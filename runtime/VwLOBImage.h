// The LOB image control of the user program: CLOBImageRt, the control
// object that owns a LOB viewer window, and CVwLOBImageOb, the class a form
// archive names, which adds the control descriptor and a stored file name.
// The view loads fetched values (written to files) into the window through
// them; a double click opens the value in its program, a right click shows
// the text or media tools.
//
// The viewer window itself (CLOBImage, a CCorvelLOBImage made for its
// owner) belongs to the grid and viewers layer, above this one: the objects
// reach it through ILOBImageWnd, and the user program installs its maker
// with SetLOBImageWndFactory when it starts.
#pragma once

#include "formmodel/LOBImageCtrl.h"
#include "velmora/CorvelCtrl.h"

class CDC;

namespace orlund {
class CLOBImageRt;
}

// What the LOB objects ask of their viewer window.
class ILOBImageWnd {
public:
  // Display modes: a picture (or nothing), text in the editor, audio or
  // video, nothing shown.
  enum { displayPicture = 0, displayText = 1, displayMedia = 2, displayEmpty = 3 };
  // The editor's state for the text-tools menu.
  enum { textBold = 1, textItalic = 2, textUnderline = 4, textBullet = 8, textLeft = 16, textRight = 32 };

  virtual void SetRuntimeObject(orlund::CLOBImageRt* pOwner) = 0;
  // Shows the file; media may be moved to a name with a fitting extension,
  // and strPath then names the new file. 0 when a text could not be read.
  virtual BOOL LoadFile(CString& strPath) = 0;
  virtual void Clear() = 0;
  // Background and picture into any DC (painting and printing).
  virtual void DrawPicture(CDC* pDC) = 0;
  // "BMP", "JPG", "PNG", "ICO", "CUR", "RTF", "TXT", "MPG", "AVI", "WAV",
  // "MID", "RMI", "MP3", or the caption "LOB" when nothing is known.
  virtual void GetFileType(CString& strType) const = 0;
  // Writes edited text back to the file; FALSE when nothing was written.
  virtual BOOL SaveText(LPCTSTR lpszPath) = 0;
  // The message (a string id) that says why the last SaveText refused to
  // write the edited text; 0 when it did not refuse.
  virtual UINT GetSaveRefusal() const = 0;
  virtual int GetMciRepeat() = 0;
  virtual int GetDisplayMode() const = 0;
  // The text editor's window (null before the first text) and its state.
  virtual CWnd* GetEditorWnd() const = 0;
  virtual UINT GetEditorState() const = 0;

protected:
  ~ILOBImageWnd() = default;
};

// Makes the viewer window object (not yet created) for an owner.
using LOBImageWndFactory = CWnd* (*)(orlund::CLOBImageRt* pOwner);
void SetLOBImageWndFactory(LOBImageWndFactory factory);

namespace orlund {

class CLOBImageRt : public CCorvelCtrl {
  DECLARE_SERIAL(CLOBImageRt)
public:
  // The viewer window, null without one.
  ILOBImageWnd* GetLOBWnd() const;
  // Shows a file in the window, when there is one.
  void LoadFile(const CString& strPath);
  // The window's file type, string 33215 ("LOB") without a window.
  void GetStatusText(CString& strText) const;
  // Writes the edited text to the file when the window shows an edited
  // text; FALSE only when that write failed or was refused, and then
  // *pMessage (when given) is the string id that says why.
  BOOL SaveEditedText(LPCTSTR lpszPath, UINT* pMessage = nullptr);
  // The descriptor whose attribute record the viewer follows.
  virtual CLOBImageCtrl* GetLOBImageCtrl() const { return nullptr; }
  // Shows the stored file again (after the window cleared itself).
  virtual void ReloadFile() {}
  // Clears the window when the control is bound to a column.
  virtual void ClearIfBound() {}

  CString GetBaseCode() const override;
  BOOL CreateCtrl(DWORD dwStyle1, DWORD dwStyle2) override;
  BOOL CanPaintCtrl() override { return TRUE; }
  // The control's face without its window (printing): the editor's text or
  // the picture, in a sunken frame.
  void PaintCtrl(CDC* pDC) override;
  DWORD GetRunStyle() override;
  CWnd* NewCtrl() override;
  int CtrlEvent(int, int) override { return 0; }
  // Event 0 makes the real window first.
  int ToolEvent(int nEvent, CPoint point) override;
};

class CVwLOBImageOb : public CLOBImageRt {
  DECLARE_SERIAL(CVwLOBImageOb)
public:
  ~CVwLOBImageOb() override;
  CLOBImageCtrl* m_pCtrl = nullptr;  // owned
  CFormCtrl* GetFormCtrl() const override { return m_pCtrl; }
  CString m_strFileName;             // shown when the form starts and after each clearing

  int GetControlID() const { return m_pCtrl ? int(m_pCtrl->GetControlID()) : -1; }
  CLOBImageCtrl* GetLOBImageCtrl() const override { return m_pCtrl; }
  void ReloadFile() override;
  void ClearIfBound() override;

  void Serialize(CArchive& ar) override;
  // A copy with the library's settings and the file name, no descriptor.
  CCorvelOb* Duplicate() const override;
  // Double click: the value in its program; right click: the tools menu.
  LRESULT RerouteWndMsg(UINT message, WPARAM wParam, LPARAM lParam) override;
};

}  // namespace orlund
