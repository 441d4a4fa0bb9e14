// Undo and redo of the design view's edits.
//
// A step is opened on the view before an edit (CCorvelUndo(view, kind)) and
// handed to the view's stack after it (UndoStack().Push). While it is open
// it holds the archive bytes, as they were, of the objects the edit is
// about to change (its kind takes the view's selection; Touch adds others)
// and of every object the view removes meanwhile. Push compares the object
// array with the one the step saw and keeps, by index, the bytes of each
// object changed (before and after), added (after) and removed (before).
// A step may also keep the form's own objects (TouchForm), which undo reads
// back in place. A pushed step holds no pointer to a form object: undo and
// redo rebuild objects from their bytes, so objects replaced or deleted
// meanwhile never leave a step dangling, and undoing gives the form's
// archive back byte for byte. An object whose bytes differ only in its
// place (moved or resized) is not replaced: it takes the place read from
// the bytes and keeps its window, once it is seen to store those bytes;
// one that only changed its place in the order (outside the longest run of
// objects still in their old order) is moved back and forth, itself.
//
// One stack per view: a new step drops the steps undone before it; a nudge
// of the same objects as the nudge just pushed merges into that step; the
// oldest steps fall off beyond a count and a byte budget.
#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "afx/Array.h"
#include "afx/String.h"
#include "ui/Rect.h"
#include "win32/WinTypes.h"

class CArchive;
class CCorvelOb;
class CCorvelView;

using CCorvelBytes = std::vector<BYTE>;

// The archive bytes of one object, written with its class so that loading
// makes the registered class again.
void CorvelStoreOb(const CCorvelOb* pOb, CCorvelBytes& out);
// A new object from such bytes (caller owns it); throws CArchiveException
// on damaged bytes or an object of a class that is not a form object.
CCorvelOb* CorvelLoadOb(const CCorvelBytes& bytes);
CCorvelOb* CorvelLoadOb(const BYTE* pBytes, size_t nBytes);

class CCorvelUndo {
public:
  enum Kind {
    kindEdit = 0,  // the objects the caller touches
    kindCreate,
    kindDelete,
    kindMove,
    kindSize,
    kindNudge,  // merges with the nudge of the same objects before it
    kindPaste,
    kindCut,
    kindProperty,
    kindLayout,
  };
  // Opens a step on pView. Move, size, nudge, property and layout steps
  // touch the view's selected objects at once.
  CCorvelUndo(CCorvelView* pView, int nKind);
  virtual ~CCorvelUndo();
  CCorvelUndo(const CCorvelUndo&) = delete;
  CCorvelUndo& operator=(const CCorvelUndo&) = delete;

  int GetKind() const { return m_nKind; }
  // The string id of the step's name, for the Edit menu (0: none).
  virtual UINT GetNameID() const { return 0; }

  // Before the edit: an object the edit is about to change (by its index
  // in the array as it is, or a live pointer). Objects added during the
  // edit need no touch; nor do objects the view removes.
  void Touch(INT_PTR nIdx);
  void Touch(const CCorvelOb* pOb);
  void TouchAll();
  // The edit is about to change the form's own objects (the view object
  // and the frame object): the step keeps their bytes before and after,
  // and undo and redo read them back into the same objects.
  void TouchForm();

  BOOL IsOpen() const { return m_bOpen; }
  // After Push: TRUE when the edit changed nothing.
  BOOL IsEmpty() const {
    return m_changed.empty() && m_shifted.empty() && m_added.empty() && m_removed.empty() && m_moved.empty() &&
           m_formBefore.empty() && !HasOwnChange();
  }
  // Whether undoing or redoing the step makes objects from bytes (changed,
  // added or removed ones), rather than only placing or reordering them.
  BOOL MakesObjects() const { return !m_changed.empty() || !m_added.empty() || !m_removed.empty(); }
  // Bytes the step keeps (for the stack's budget).
  size_t GetByteSize() const { return m_nBytes; }
  // Indices of the objects the step changed, added or removed: in the array
  // as it was before (changed and removed) or after (changed and added).
  void GetIndicesBefore(CArray<INT_PTR, INT_PTR>& idx) const;
  void GetIndicesAfter(CArray<INT_PTR, INT_PTR>& idx) const;
  // Whether those indices (before or after the edit) all lie in an array
  // of nCount objects; builds no list.
  BOOL IndicesWithin(INT_PTR nCount, BOOL bAfter) const;

protected:
  // A change the objects' bytes do not carry (state a design window keeps
  // of its own), which a subclass records and gives back: whether it has
  // one, the objects it concerns (indices in the array, which such a
  // change leaves as it is), and undoing or redoing it after the bytes.
  virtual BOOL HasOwnChange() const { return FALSE; }
  virtual void GetOwnIndices(CArray<INT_PTR, INT_PTR>& idx) const {}
  virtual void UndoOwn() {}
  virtual void RedoOwn() {}
  // The step closes (the stack takes it): a subclass takes the state its
  // edit left, and says how many bytes it keeps (for the stack's budget).
  virtual void CloseOwn() {}
  virtual size_t GetOwnByteSize() const { return 0; }
  CCorvelView* GetView() const { return m_pView; }

private:
  friend class CCorvelUndoStack;
  friend class CCorvelView;

  // A stretch of m_bytes: one object's archive bytes.
  struct Span {
    size_t nAt = 0;
    size_t nLen = 0;  // 0: nothing kept (an object's bytes never are empty)
  };
  struct Entry {
    INT_PTR nIdx;
    Span bytes;
  };
  struct Change {
    INT_PTR nBefore;  // index in the array before the edit
    INT_PTR nAfter;   // and after it
    Span before;
    Span after;
  };
  // An object the edit moved in the order and left as it was: undo and
  // redo move it back and forth, itself and its window.
  struct Move {
    INT_PTR nBefore;
    INT_PTR nAfter;
  };
  // An object a move or nudge only placed elsewhere (its index stays):
  // its rectangles before and after stand for its bytes.
  struct Shift {
    INT_PTR nIdx;
    CRect before, oldBefore;
    CRect after, oldAfter;
  };
  // An object of the array as the open step saw it.
  struct Seen {
    const CObject* pOb;
    Span kept;  // its bytes as they were, once touched or removed
    bool bGone;
    INT_PTR nShift;  // its entry in m_shifted while only placed, else -1
  };

  // The view removes pOb from its array now.
  void NoteRemoving(const CCorvelOb* pOb);
  // Ends recording. FALSE when the step cannot be trusted (an object it saw
  // left the array without the view telling it).
  BOOL Close();
  // Throw CArchiveException when the step's bytes cannot be read back,
  // the form then as it was.
  void Undo();
  void Redo();
  // Takes next's after-state when both are nudges of the same objects and
  // nothing else; TRUE when merged.
  BOOL MergeNudge(const CCorvelUndo& next);
  // The array from the side the step left to the other (bRedo: from before
  // to after): objects removed and inserted, made ones (in order of the
  // entries they come from) placed, moved ones moved.
  void Reorder(BOOL bRedo, std::vector<std::unique_ptr<CCorvelOb>> made);
  // The object at nIdx becomes the one the bytes hold, pOb made from them:
  // in place when its place is all that differs, else pOb replaces it.
  void GiveBack(INT_PTR nIdx, Span bytes, std::unique_ptr<CCorvelOb> pOb);
  // Whether pOb stores exactly the bytes.
  bool StoresAs(const CCorvelOb* pOb, Span bytes) const;
  INT_PTR FindSeen(const CCorvelOb* pOb) const;
  void Keep(Seen& seen);
  // Keeps the bytes of every object still only placed (the edit did more
  // than place them).
  void KeepShifted();
  Span Store(const CCorvelOb* pOb);
  bool SameSpans(Span a, Span b) const;
  void CountBytes();
  // Arrays of open steps' Seen entries, whose memory the next step reuses.
  static std::vector<std::vector<Seen>>& SeenPool();

  CCorvelView* m_pView;
  int m_nKind;
  BOOL m_bOpen = TRUE;
  BOOL m_bBroken = FALSE;
  size_t m_nBytes = 0;
  // The bytes of every object the step keeps, one after the other: one
  // buffer a step rather than one or two for each object.
  CCorvelBytes m_bytes;
  // While open: the array as the step saw it (memory reused from step to
  // step, given back when the step closes).
  std::vector<Seen> m_seen;
  mutable std::unordered_map<const CObject*, INT_PTR> m_seenIndex;  // made on first need
  // After Close, ascending by index.
  std::vector<Change> m_changed;
  // While open: the selected objects of a move or nudge that can be
  // placed back exactly, their rectangles before; after Close, those the
  // edit placed elsewhere, ascending by index.
  std::vector<Shift> m_shifted;
  std::vector<Entry> m_added;    // index after
  std::vector<Entry> m_removed;  // index before
  std::vector<Move> m_moved;     // ascending by index before
  // The view object's and the frame object's bytes, when the step touched
  // the form and the edit changed them (empty otherwise).
  CCorvelBytes m_formBefore;
  CCorvelBytes m_formAfter;
  BOOL m_bFormTouched = FALSE;
};

class CCorvelUndoStack {
public:
  explicit CCorvelUndoStack(CCorvelView* pView) : m_pView(pView) {}
  ~CCorvelUndoStack();
  CCorvelUndoStack(const CCorvelUndoStack&) = delete;
  CCorvelUndoStack& operator=(const CCorvelUndoStack&) = delete;

  // Closes pStep and takes it: drops the steps undone before, merges a
  // repeated nudge, deletes an empty step. Pushed while another step of the
  // view is still open, the step is dropped: the open one covers its edit.
  // A step that cannot be trusted empties the stack. TRUE when the step
  // was kept or merged.
  BOOL Push(CCorvelUndo* pStep);
  BOOL CanUndo() const { return m_nDone > 0 && !IsRecording(); }
  BOOL CanRedo() const { return m_nDone < m_steps.size() && !IsRecording(); }
  // Undoes (redoes) one step and selects the objects it touched. A step
  // whose bytes cannot be read back leaves the form as it was and goes,
  // with every step that needs it (the older ones for undo, the later ones
  // for redo); then FALSE with *pbDamaged set.
  BOOL Undo(BOOL* pbDamaged = nullptr);
  BOOL Redo(BOOL* pbDamaged = nullptr);
  void Clear();
  // The next nudge starts a step of its own.
  void BreakMerge() { m_bMergeOpen = FALSE; }

  INT_PTR GetCount() const { return INT_PTR(m_steps.size()); }
  INT_PTR GetDoneCount() const { return INT_PTR(m_nDone); }
  size_t GetByteSize() const { return m_nBytes; }
  const CCorvelUndo* GetUndoStep() const { return m_nDone ? m_steps[m_nDone - 1].get() : nullptr; }
  const CCorvelUndo* GetRedoStep() const { return m_nDone < m_steps.size() ? m_steps[m_nDone].get() : nullptr; }
  // Oldest steps fall off beyond nSteps steps or nBytes bytes (the newest
  // step always stays).
  void SetLimits(INT_PTR nSteps, size_t nBytes);
  // TRUE when the stack's own bookkeeping holds; else the reason in why.
  // CheckValid looks at every step; CheckChanged only at the steps pushed,
  // merged into or dropped since the last check that passed (the steps
  // below stay as that check found them), so that a check after each edit
  // costs the edit's steps and not the stack's length.
  BOOL CheckValid(CString& why) const;
  BOOL CheckChanged(CString& why) const;

private:
  BOOL IsRecording() const;
  void Trim();
  // Drops the steps from nFrom to nTo (exclusive).
  void Drop(size_t nFrom, size_t nTo);
  BOOL CheckFrom(size_t nFrom, size_t nBytesBelow, CString& why) const;
  // The steps from nFrom on are about to change or go: checked no more.
  void Unchecked(size_t nFrom);

  CCorvelView* m_pView;
  std::vector<std::unique_ptr<CCorvelUndo>> m_steps;
  size_t m_nDone = 0;
  size_t m_nBytes = 0;
  size_t m_nMaxSteps = 1000;
  size_t m_nMaxBytes = size_t(64) << 20;
  BOOL m_bMergeOpen = FALSE;
  // The steps below m_nChecked passed a check and are unchanged since;
  // their bytes add up to m_nCheckedBytes.
  mutable size_t m_nChecked = 0;
  mutable size_t m_nCheckedBytes = 0;
};
