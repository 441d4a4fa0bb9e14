// CVyrFormUndo: an undo step of the designer's edits that reach beyond the
// form's objects. Besides the objects it touches (and the form's own
// objects, TouchForm) it keeps the parts of the form named at its opening
// or added while it is open (KeepAlso), the panel and the rule tree, as
// they were before and after, and gives them back as copies; the panel's
// catalog name (owner, name, remarks, sharing) stays as it is. The view's
// commands and the wizards that change a whole form (migration) record
// their edits with it.
#pragma once

#include <memory>

#include "afx/Array.h"
#include "velmora/CorvelUndo.h"

class CCorvelView;
class CPanelAttributes;
class CRuleGroup;
class CVyrDoc;

class CVyrFormUndo : public CCorvelUndo {
public:
  enum Part : UINT { kPanel = 1, kRules = 2 };
  // pView shows a form document of the designer.
  CVyrFormUndo(CCorvelView* pView, int nKind, UINT nParts);
  ~CVyrFormUndo() override;

  // TRUE when the step keeps every part of nParts.
  BOOL Keeps(UINT nParts) const { return (m_nParts & nParts) == nParts; }
  // While the step is open: it keeps the parts of nParts too, as they are
  // now (an edit inside this one is about to change them).
  void KeepAlso(UINT nParts);

protected:
  BOOL HasOwnChange() const override { return m_bChanged; }
  void UndoOwn() override { Give(m_before); }
  void RedoOwn() override { Give(m_after); }
  void CloseOwn() override;
  size_t GetOwnByteSize() const override;

private:
  struct State {
    std::unique_ptr<CPanelAttributes> pPanel;
    std::unique_ptr<CRuleGroup> pRules;
    // The parts as the form file holds them.
    CByteArray panelBytes;
    CByteArray rulesBytes;
  };
  void Take(State& state, UINT nParts);
  void Give(const State& state);
  CVyrDoc* Document() const;

  UINT m_nParts;
  BOOL m_bChanged = FALSE;
  State m_before;
  State m_after;
};
