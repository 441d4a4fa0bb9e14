// The grid control's tests: a grid window on a form of the user program
// over a real grid data source on the embedded engine, shown on Qt's
// offscreen platform, driven with real mouse and key events and looked at
// in its rendered image.
#pragma once

#include <QImage>
#include <QTest>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "GridSourceFixture.h"
#include "grid/LCGrid.h"
#include "ui/Afx.h"
#include "ui/Clipboard.h"
#include "win32/MessageBoxResponder.h"

namespace lcgrid_fixture {

// A grid that records the notifications it posts to itself.
class CRecordingGrid : public CLCGrid {
public:
  std::vector<std::pair<UINT, WPARAM>> notes;
  BOOL Posted(UINT message, WPARAM* pParam = nullptr) const {
    for (auto it = notes.rbegin(); it != notes.rend(); ++it)
      if (it->first == message) {
        if (pParam) *pParam = it->second;
        return TRUE;
      }
    return FALSE;
  }

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message >= WM_GRID_COLUMN_KEY && message <= WM_GRID_ROW_CHANGED) notes.push_back({message, wParam});
    return CLCGrid::WindowProc(message, wParam, lParam);
  }
};

class LCGridFixture : public enginetest::GridSourceFixture {
protected:
  void TearDown() override {
    m_pGrid.reset();
    GridSourceFixture::TearDown();
  }

  // EMP: ID, NAME ("name<i>") and CITY (NULL on every third row) for
  // IDs 1..n.
  void MakeEmployees(int nRows) {
    Exec("CREATE TABLE " + T("EMP") + " (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20), CITY VARCHAR(20))");
    if (nRows > 0)
      FillRows("EMP", 1, nRows, [](int i) {
        std::string n = std::to_string(i);
        return "(" + n + ",'name" + n + "'," + (i % 3 == 0 ? std::string("NULL") : "'city" + n + "'") + ")";
      });
  }

  // A grid window over the SELECT, painted once.
  CRecordingGrid* OpenGrid(const std::string& sql, int nSaveMode = 2, CRect rc = CRect(0, 0, 420, 220)) {
    if (!OpenGridForm("table OWNER.EMP primary ID:INTEGER NAME:VARCHAR(20)? CITY:VARCHAR(20)?",
                      "EMP.ID EMP.NAME EMP.CITY"))
      return nullptr;
    auto source = MakeSource(sql, nSaveMode);
    if (!source->Open(TRUE)) return nullptr;
    m_pGrid = std::make_unique<CRecordingGrid>();
    if (!m_pGrid->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP, rc, m_pView, 4711)) return nullptr;
    m_pGrid->SetAttributes(m_pRecord);
    m_pGrid->SetDataSource(source.release());
    m_pGrid->GetQWidget()->window()->show();
    m_pGrid->SetFocus();
    Shot();
    return m_pGrid.get();
  }

  QImage Shot() {
    AfxPumpMessages();
    m_pGrid->Invalidate(FALSE);
    m_pGrid->UpdateWindow();
    AfxPumpMessages();
    return m_pGrid->GetQWidget()->grab().toImage();
  }

  QWidget* W() const { return m_pGrid->GetQWidget(); }

  QPoint Mid(const CRect& rc) const { return QPoint((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2); }
  QPoint CellPoint(int nColumn, long nRow) const { return Mid(m_pGrid->GetCellRect(nColumn, nRow)); }
  QPoint HeaderPoint(int nColumn) const {
    CRect rc = m_pGrid->GetCellRect(nColumn, m_pGrid->GetTopRow());
    return QPoint((rc.left + rc.right) / 2, m_pGrid->GetHeaderHeight() / 2);
  }

  void Click(QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::mouseClick(W(), Qt::LeftButton, mods, at);
    AfxPumpMessages();
  }
  // Presses the left button at from (after hovering there), moves with it
  // held to to and lets go there.
  void Drag(QPoint from, QPoint to) {
    QTest::mouseMove(W(), from);
    AfxPumpMessages();
    QTest::mousePress(W(), Qt::LeftButton, Qt::NoModifier, from);
    AfxPumpMessages();
    for (QPoint at : {QPoint((from.x() + to.x()) / 2, to.y()), to}) {
      QMouseEvent move(QEvent::MouseMove, QPointF(at), W()->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::LeftButton,
                       Qt::NoModifier);
      QApplication::sendEvent(W(), &move);
      AfxPumpMessages();
    }
    QTest::mouseRelease(W(), Qt::LeftButton, Qt::NoModifier, to);
    AfxPumpMessages();
  }
  void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : W();
    QTest::keyClick(target, Qt::Key(key), mods);
    AfxPumpMessages();
  }
  // Each key goes where the focus is then, as typing does.
  void Type(const char* text) {
    for (QChar ch : QString::fromUtf8(text)) {
      QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : W();
      QTest::keyClick(target, ch.toLatin1());
      AfxPumpMessages();
    }
  }
  // The program's clipboard text (CF_TEXT).
  std::string ClipboardText() {
    std::string text;
    if (!::OpenClipboard(m_pGrid->GetSafeHwnd())) return text;
    if (HANDLE h = GetClipboardData(CF_TEXT)) {
      if (const char* p = static_cast<const char*>(GlobalLock(h))) text = p;
      GlobalUnlock(h);
    }
    CloseClipboard();
    return text;
  }

  std::pair<int, long> Current() const {
    int c = -1;
    long r = -1;
    m_pGrid->GetCurrentCell(c, r);
    return {c, r};
  }
  std::string Cell(int nColumn, long nRow) const {
    CString text;
    int nMatched = 0;
    m_pGrid->GetCellText(nRow, nColumn, text, nMatched);
    return text.GetString();
  }

  // Pixels of a colour inside a rectangle of an image.
  static int CountColor(const QImage& image, const CRect& rc, COLORREF clr) {
    int n = 0;
    QRgb want = qRgb(GetRValue(clr), GetGValue(clr), GetBValue(clr));
    for (int y = std::max(0, int(rc.top)); y < std::min(image.height(), int(rc.bottom)); ++y)
      for (int x = std::max(0, int(rc.left)); x < std::min(image.width(), int(rc.right)); ++x)
        n += (image.pixel(x, y) & 0xFFFFFF) == (want & 0xFFFFFF);
    return n;
  }
  // Pixels that differ from a background colour: text or lines.
  static int CountInk(const QImage& image, const CRect& rc, COLORREF back) {
    CRect inner = rc;
    inner.DeflateRect(2, 2);
    return inner.Width() * inner.Height() - CountColor(image, inner, back);
  }

  std::unique_ptr<CRecordingGrid> m_pGrid;
};

}  // namespace lcgrid_fixture
