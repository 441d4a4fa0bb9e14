// Drop targets: what is dragged over a registered control reaches the
// target's handlers, files come through CF_HDROP and DragQueryFile, and the
// target's answer decides whether Qt takes the drop.
#include <QApplication>
#include <QWidget>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <string>
#include <vector>

#include "UiTest.h"
#include "ui/Clipboard.h"
#include "ui/DropFiles.h"
#include "ui/Edit.h"
#include "ui/OleDropTarget.h"

namespace drop_target_test {

class DropTargetTest : public UiTest {};

// Takes file drops on its edit control only, as a text box's target does.
class CFileTarget : public COleDropTarget {
public:
  CWnd* m_pEdit = nullptr;
  std::vector<std::string> log;
  DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* data, DWORD, CPoint point) override {
    log.push_back("enter " + std::to_string(point.x) + "," + std::to_string(point.y));
    return Allow(pWnd, data);
  }
  DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* data, DWORD, CPoint) override { return Allow(pWnd, data); }
  void OnDragLeave(CWnd*) override { log.push_back("leave"); }
  BOOL OnDrop(CWnd* pWnd, COleDataObject* data, DROPEFFECT effect, CPoint) override {
    auto drop = static_cast<HDROP>(data->GetGlobalData(CF_HDROP));
    char name[257] = {};
    if (!drop || !DragQueryFile(drop, 0, name, sizeof name)) return FALSE;
    log.push_back("drop " + std::to_string(effect) + " " + std::to_string(DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0)));
    pWnd->SetWindowText(name);
    return TRUE;
  }

private:
  DROPEFFECT Allow(CWnd* pWnd, COleDataObject* data) const {
    return pWnd == m_pEdit && data->IsDataAvailable(CF_HDROP) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  }
};

TEST_F(DropTargetTest, FilesDroppedOnARegisteredControlReachItsTarget) {
  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
  CEdit edit;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 250, 40), &host, 5));
  CFileTarget target;
  target.m_pEdit = &edit;
  ASSERT_TRUE(target.Register(&edit));
  CFileTarget other;
  EXPECT_FALSE(other.Register(&edit));  // one target per window
  EXPECT_FALSE(other.Register(nullptr));

  QWidget* w = edit.GetQWidget();
  QMimeData files;
  files.setUrls({QUrl::fromLocalFile("/tmp/甲/報表.txt"), QUrl::fromLocalFile("/tmp/b.txt")});
  QMimeData text;
  text.setText("not a file");
  auto drag = [&](QEvent::Type type, const QMimeData* data) {
    if (type == QEvent::DragEnter) {
      QDragEnterEvent e(QPoint(20, 8), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(w, &e);
      return e.isAccepted() ? e.dropAction() : Qt::IgnoreAction;
    }
    if (type == QEvent::DragMove) {
      QDragMoveEvent e(QPoint(22, 9), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(w, &e);
      return e.isAccepted() ? e.dropAction() : Qt::IgnoreAction;
    }
    QDropEvent e(QPointF(22, 9), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
    return e.isAccepted() ? e.dropAction() : Qt::IgnoreAction;
  };

  // Text is refused at every step and changes nothing.
  EXPECT_EQ(drag(QEvent::DragEnter, &text), Qt::IgnoreAction);
  EXPECT_EQ(drag(QEvent::Drop, &text), Qt::IgnoreAction);
  CString now;
  edit.GetWindowText(now);
  EXPECT_EQ(now, "");

  // Files are taken as a copy; the first file's path lands in the edit.
  target.log.clear();
  EXPECT_EQ(drag(QEvent::DragEnter, &files), Qt::CopyAction);
  EXPECT_EQ(drag(QEvent::DragMove, &files), Qt::CopyAction);
  EXPECT_EQ(drag(QEvent::Drop, &files), Qt::CopyAction);
  edit.GetWindowText(now);
  EXPECT_EQ(now, "/tmp/甲/報表.txt");
  ASSERT_EQ(target.log.size(), 2u);
  EXPECT_EQ(target.log[0].rfind("enter ", 0), 0u);
  EXPECT_EQ(target.log[1], "drop 1 2");
  drag(QEvent::DragEnter, &files);
  QDragLeaveEvent leave;
  QApplication::sendEvent(w, &leave);
  EXPECT_EQ(target.log.back(), "leave");

  // Revoked, the control no longer asks the target.
  target.Revoke();
  target.log.clear();
  drag(QEvent::DragEnter, &files);
  EXPECT_TRUE(target.log.empty());
  EXPECT_TRUE(other.Register(&edit));
  host.DestroyWindow();
}

}  // namespace drop_target_test
