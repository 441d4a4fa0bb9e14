// Undo steps and the view's undo stack.
#include "velmora/CorvelUndo.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "afx/Archive.h"
#include "afx/MemFile.h"
#include "velmora/CorvelView.h"

namespace {
// Appends pOb's archive bytes, with its class, to out; returns their count.
size_t AppendOb(const CCorvelOb* pOb, CCorvelBytes& out) {
  // One file for every object stored (a step may store thousands), and an
  // archive buffer of about an object's size.
  static thread_local CMemFile file(4096);
  file.SetLength(0);
  file.SeekToBegin();
  {
    CArchive ar(&file, CArchive::store, 512);
    ar.WriteObject(pOb);
    ar.Close();
  }
  const size_t n = size_t(file.GetLength());
  if (n) out.insert(out.end(), file.GetContents(), file.GetContents() + n);
  return n;
}
}  // namespace

void CorvelStoreOb(const CCorvelOb* pOb, CCorvelBytes& out) {
  out.clear();
  AppendOb(pOb, out);
}

CCorvelOb* CorvelLoadOb(const CCorvelBytes& bytes) { return CorvelLoadOb(bytes.data(), bytes.size()); }

CCorvelOb* CorvelLoadOb(const BYTE* pBytes, size_t nBytes) {
  // Loading only reads the buffer it is given.
  CMemFile file(const_cast<BYTE*>(pBytes), UINT(nBytes));
  CArchive ar(&file, CArchive::load, 512);
  return static_cast<CCorvelOb*>(ar.ReadOwnedObject(RUNTIME_CLASS(CCorvelOb)));
}

namespace {
// The view object's and the frame object's archive bytes, one after the
// other (an absent one writes nothing).
void StoreForm(CCorvelView* pView, CCorvelBytes& out) {
  CMemFile file(512);
  {
    CArchive ar(&file, CArchive::store, 512);
    if (CCorvelViewOb* p = pView->GetViewOb()) p->Serialize(ar);
    if (CCorvelFrameOb* p = pView->GetFrameOb()) p->Serialize(ar);
    ar.Close();
  }
  const size_t n = size_t(file.GetLength());
  if (n) out.assign(file.GetContents(), file.GetContents() + n);
  else out.clear();
}

// Reads such bytes back into the view's form objects.
void LoadForm(CCorvelView* pView, const CCorvelBytes& bytes) {
  CMemFile file(const_cast<BYTE*>(bytes.data()), UINT(bytes.size()));
  CArchive ar(&file, CArchive::load, 512);
  if (CCorvelViewOb* p = pView->GetViewOb()) p->Serialize(ar);
  if (CCorvelFrameOb* p = pView->GetFrameOb()) p->Serialize(ar);
}

// The same, the form objects given back as they were when the bytes fail
// (they are read in place).
void LoadFormWhole(CCorvelView* pView, const CCorvelBytes& bytes) {
  CCorvelBytes was;
  StoreForm(pView, was);
  try {
    LoadForm(pView, bytes);
  } catch (CException*) {
    LoadForm(pView, was);
    throw;
  }
}

// Objects made from bytes before any is placed, so a failure changes nothing.
template <class It, class Get>
std::vector<std::unique_ptr<CCorvelOb>> LoadAll(const CCorvelBytes& bytes, It first, It last, Get&& get) {
  std::vector<std::unique_ptr<CCorvelOb>> obs;
  obs.reserve(size_t(last - first));
  for (; first != last; ++first) {
    const auto span = get(*first);
    obs.emplace_back(CorvelLoadOb(bytes.data() + span.nAt, span.nLen));
  }
  return obs;
}

// Buffers an open step stores its objects' bytes into, memory the next
// step reuses: a step closes with one buffer of the size it keeps, rather
// than growing its own a few times over.
constexpr size_t kPooledBytes = size_t(256) << 10;  // larger buffers are freed
std::vector<CCorvelBytes>& BytesPool() {
  static thread_local std::vector<CCorvelBytes> pool;
  return pool;
}
}  // namespace

namespace {
// Keeps, of the objects the array holds after an edit (from: each one's
// index before, -1 for one added), the longest run that is still in its
// old order, and marks the others -1: changing the order moves only those,
// and undoing it takes out and puts back only those (sending a few objects
// of a large form to the back moves a few, not every one after them).
void KeepLongestRun(INT_PTR* from, size_t n) {
  // Patience sorting: tails[k] is the position of the smallest last index
  // of a run of k + 1 objects; back[i] the position before i in its run.
  constexpr size_t kNone = size_t(-1);
  static thread_local std::vector<size_t> tails, back;
  tails.clear();
  back.assign(n, kNone);
  for (size_t i = 0; i < n; ++i) {
    if (from[i] < 0) continue;
    const auto at = std::lower_bound(tails.begin(), tails.end(), from[i],
                                     [&](size_t j, INT_PTR value) { return from[j] < value; });
    if (at != tails.begin()) back[i] = *(at - 1);
    if (at == tails.end()) tails.push_back(i);
    else *at = i;
  }
  static thread_local std::vector<char> inRun;
  inRun.assign(n, 0);
  for (size_t i = tails.empty() ? kNone : tails.back(); i != kNone; i = back[i]) inRun[i] = 1;
  for (size_t i = 0; i < n; ++i)
    if (!inRun[i]) from[i] = -1;
}
}  // namespace

// ---- CCorvelUndo ----

std::vector<std::vector<CCorvelUndo::Seen>>& CCorvelUndo::SeenPool() {
  static thread_local std::vector<std::vector<Seen>> pool;
  return pool;
}

CCorvelUndo::CCorvelUndo(CCorvelView* pView, int nKind) : m_pView(pView), m_nKind(nKind) {
  CObArray& obs = pView->GetObArray();
  auto& pool = SeenPool();
  if (!pool.empty()) {
    m_seen.swap(pool.back());
    pool.pop_back();
  }
  auto& bytesPool = BytesPool();
  if (!bytesPool.empty()) {
    m_bytes.swap(bytesPool.back());
    bytesPool.pop_back();
  }
  const size_t n = size_t(obs.GetSize());
  m_seen.resize(n);
  Seen* const seen = m_seen.data();
  CObject* const* const pObs = obs.GetData();
  for (size_t i = 0; i < n; ++i) seen[i] = Seen{pObs[i], Span{}, false, -1};
  pView->m_openUndo.push_back(this);
  switch (nKind) {
    case kindMove:
    case kindSize:
    case kindNudge:
    case kindProperty:
    case kindLayout: {
      CArray<INT_PTR, INT_PTR> sel;
      pView->GetSelectedIndices(sel);
      // A move or nudge only places its objects elsewhere: those that can
      // be placed back exactly keep their rectangles, not their bytes
      // (moving 10,000 objects then stores none of them).
      const bool bPlaces = nKind == kindMove || nKind == kindNudge;
      if (bPlaces) m_shifted.reserve(size_t(sel.GetSize()));
      for (INT_PTR i = 0; i < sel.GetSize(); ++i) {
        const INT_PTR k = sel[i];
        if (bPlaces && k >= 0 && size_t(k) < n && seen[k].nShift < 0) {
          const auto* pOb = static_cast<const CCorvelOb*>(pObs[k]);
          if (pOb->PlacesBackExactly()) {
            seen[k].nShift = INT_PTR(m_shifted.size());
            m_shifted.push_back({k, pOb->GetRect(), pOb->GetOldRect(), CRect(), CRect()});
            continue;
          }
        }
        Touch(k);
        // Room, once, for the objects' bytes before and after as the
        // first one's size suggests: a large selection's bytes then grow
        // without being copied over and over.
        if (i == 0 && !bPlaces && sel.GetSize() > 1) m_bytes.reserve(m_bytes.size() * size_t(sel.GetSize()) * 5 / 2);
      }
      break;
    }
    default:
      break;
  }
}

CCorvelUndo::~CCorvelUndo() {
  if (m_bOpen) {
    auto& open = m_pView->m_openUndo;
    open.erase(std::remove(open.begin(), open.end(), this), open.end());
  }
}

CCorvelUndo::Span CCorvelUndo::Store(const CCorvelOb* pOb) {
  Span s;
  s.nAt = m_bytes.size();
  s.nLen = AppendOb(pOb, m_bytes);
  return s;
}

void CCorvelUndo::Keep(Seen& seen) {
  if (seen.kept.nLen) return;
  auto* pOb = const_cast<CCorvelOb*>(static_cast<const CCorvelOb*>(seen.pOb));
  if (seen.nShift < 0) {
    seen.kept = Store(pOb);
    return;
  }
  // Only placed so far: its bytes as they were are those of the object
  // placed back, which it can be exactly.
  Shift& shift = m_shifted[size_t(seen.nShift)];
  seen.nShift = -1;
  shift.nIdx = -1;
  const CRect now = pOb->GetRect(), oldNow = pOb->GetOldRect();
  const bool bPlaced = now != shift.before || oldNow != shift.oldBefore;
  if (bPlaced) {
    pOb->SetOldRect(shift.oldBefore);
    pOb->SetRect(shift.before);
  }
  seen.kept = Store(pOb);
  if (bPlaced) {
    pOb->SetOldRect(oldNow);
    pOb->SetRect(now);
  }
}

void CCorvelUndo::KeepShifted() {
  for (Seen& seen : m_seen)
    if (seen.nShift >= 0) Keep(seen);
  m_shifted.clear();
}

bool CCorvelUndo::SameSpans(Span a, Span b) const {
  return a.nLen == b.nLen && std::memcmp(m_bytes.data() + a.nAt, m_bytes.data() + b.nAt, a.nLen) == 0;
}

void CCorvelUndo::Touch(INT_PTR nIdx) {
  // The index is the array's as it is now.
  CObArray& obs = m_pView->GetObArray();
  if (!m_bOpen || nIdx < 0 || nIdx >= obs.GetSize()) return;
  const CObject* pOb = obs[nIdx];
  if (size_t(nIdx) < m_seen.size()) {
    Seen& seen = m_seen[size_t(nIdx)];
    if (seen.pOb == pOb && !seen.bGone) {
      Keep(seen);
      return;
    }
  }
  Touch(static_cast<const CCorvelOb*>(pOb));
}

void CCorvelUndo::Touch(const CCorvelOb* pOb) {
  INT_PTR i = m_bOpen ? FindSeen(pOb) : -1;
  // Objects added during the edit need nothing kept.
  if (i >= 0) Keep(m_seen[size_t(i)]);
}

void CCorvelUndo::TouchAll() {
  for (size_t i = 0; i < m_seen.size(); ++i) Touch(INT_PTR(i));
}

void CCorvelUndo::TouchForm() {
  if (!m_bOpen || m_bFormTouched) return;
  m_bFormTouched = TRUE;
  StoreForm(m_pView, m_formBefore);
}

INT_PTR CCorvelUndo::FindSeen(const CCorvelOb* pFind) const {
  // An address that came back for a new object after its first owner was
  // removed is not the object the step saw.
  const CObject* pOb = pFind;
  INT_PTR i = -1;
  if (m_seen.size() <= 16) {
    for (size_t k = 0; k < m_seen.size() && i < 0; ++k)
      if (m_seen[k].pOb == pOb) i = INT_PTR(k);
  } else {
    // Deleting many objects of a large form asks once per object.
    if (m_seenIndex.empty()) {
      m_seenIndex.reserve(m_seen.size());
      for (size_t k = 0; k < m_seen.size(); ++k) m_seenIndex.emplace(m_seen[k].pOb, INT_PTR(k));
    }
    if (auto it = m_seenIndex.find(pOb); it != m_seenIndex.end()) i = it->second;
  }
  return i >= 0 && !m_seen[size_t(i)].bGone ? i : -1;
}

void CCorvelUndo::NoteRemoving(const CCorvelOb* pOb) {
  if (!m_bOpen) return;
  INT_PTR i = FindSeen(pOb);
  if (i < 0) return;  // added during this edit
  Seen& seen = m_seen[size_t(i)];
  Keep(seen);
  seen.bGone = true;
}

BOOL CCorvelUndo::Close() {
  if (!m_bOpen) return !m_bBroken;
  m_bOpen = FALSE;
  auto& open = m_pView->m_openUndo;
  open.erase(std::remove(open.begin(), open.end(), this), open.end());

  CObArray& obs = m_pView->GetObArray();
  CObject* const* const pObs = obs.GetData();
  Seen* const seen = m_seen.data();
  const size_t nBefore = m_seen.size(), nAfter = size_t(obs.GetSize());
  // Where each object of the array came from (-1: added by the edit), and
  // which objects seen stay in their order; scratch reused from step to
  // step.
  static thread_local std::vector<INT_PTR> fromScratch;
  static thread_local std::vector<char> staysScratch;
  fromScratch.assign(nAfter, -1);
  staysScratch.assign(nBefore, 0);
  INT_PTR* const from = fromScratch.data();
  char* const stays = staysScratch.data();
  BOOL bOrdered = nAfter == nBefore;
  for (size_t i = 0; bOrdered && i < nAfter; ++i) bOrdered = pObs[i] == seen[i].pOb && !seen[i].bGone;
  // Objects only placed elsewhere stay at their index; in an array whose
  // order changed, their bytes go as any other object's.
  if (!bOrdered) {
    KeepShifted();
  } else if (!m_shifted.empty()) {
    size_t nKept = 0;
    for (Shift& shift : m_shifted) {
      if (shift.nIdx < 0) continue;
      const auto* pOb = static_cast<const CCorvelOb*>(pObs[shift.nIdx]);
      seen[shift.nIdx].nShift = -1;
      shift.after = pOb->GetRect();
      shift.oldAfter = pOb->GetOldRect();
      if (shift.after != shift.before || shift.oldAfter != shift.oldBefore) m_shifted[nKept++] = shift;
    }
    m_shifted.resize(nKept);
    // Recorded in the array's order: sorted already, as a rule.
    auto byIdx = [](const Shift& a, const Shift& b) { return a.nIdx < b.nIdx; };
    if (!std::is_sorted(m_shifted.begin(), m_shifted.end(), byIdx)) std::sort(m_shifted.begin(), m_shifted.end(), byIdx);
  }
  if (bOrdered) {
    for (size_t i = 0; i < nAfter; ++i) from[i] = INT_PTR(i);
  } else {
    // Most edits add or remove objects and keep the others' order: one walk
    // over both arrays finds them. An object taken for added that the step
    // saw leaves its entry unmatched (each object stands once in an array),
    // and the lookup below sorts that out.
    size_t b = 0;
    for (size_t i = 0; i < nAfter; ++i) {
      while (b < nBefore && seen[b].bGone) ++b;
      if (b < nBefore && pObs[i] == seen[b].pOb) from[i] = INT_PTR(b++);
    }
    while (b < nBefore && seen[b].bGone) ++b;
    bOrdered = b == nBefore;
  }
  if (!bOrdered) {
    std::fill(from, from + nAfter, -1);
    std::unordered_map<const CObject*, INT_PTR> index;
    index.reserve(nBefore);
    for (size_t i = 0; i < nBefore; ++i)
      if (!seen[i].bGone) index.emplace(seen[i].pOb, INT_PTR(i));
    for (size_t i = 0; i < nAfter; ++i)
      if (auto it = index.find(pObs[i]); it != index.end()) from[i] = it->second;
  }
  // Where each object seen is now (-1: gone), before the ones that moved
  // in the order are taken for removed and added.
  static thread_local std::vector<INT_PTR> nowScratch;
  nowScratch.assign(nBefore, -1);
  INT_PTR* const now = nowScratch.data();
  for (size_t i = 0; i < nAfter; ++i)
    if (from[i] >= 0) now[from[i]] = INT_PTR(i);
  // Objects outside the longest run in the old order moved: one whose bytes
  // are as they were (untouched, or touched and unchanged) is a move; one
  // the edit also changed counts as removed and added again.
  static thread_local std::vector<INT_PTR> movedFromScratch;
  movedFromScratch.assign(nAfter, -1);
  INT_PTR* const movedFrom = movedFromScratch.data();
  if (!bOrdered) {
    for (size_t i = 0; i < nAfter; ++i) movedFrom[i] = from[i];
    KeepLongestRun(from, nAfter);
  }
  for (size_t i = 0; i < nAfter; ++i) {
    if (from[i] >= 0) {
      stays[from[i]] = 1;
      movedFrom[i] = -1;
      continue;
    }
    const INT_PTR b = movedFrom[i];
    if (b < 0) continue;
    const Span kept = seen[b].kept;
    if (kept.nLen) {
      const Span now = Store(static_cast<const CCorvelOb*>(pObs[i]));
      const bool bSame = SameSpans(kept, now);
      m_bytes.resize(now.nAt);
      if (!bSame) {
        movedFrom[i] = -1;
        continue;
      }
    }
    stays[b] = 1;
    m_moved.push_back({b, INT_PTR(i)});
  }
  std::sort(m_moved.begin(), m_moved.end(), [](const Move& a, const Move& b) { return a.nBefore < b.nBefore; });
  // Removed: every object seen that does not stay.
  for (size_t b = 0; b < nBefore; ++b) {
    if (stays[b]) continue;
    if (!seen[b].kept.nLen) {
      // Still alive (moved in the order): its bytes are as they were
      // unless the edit changed it untouched. Gone without a word from
      // the view: nothing to give back.
      if (seen[b].bGone || now[b] < 0) {
        m_bBroken = TRUE;
        continue;
      }
      Keep(seen[b]);
    }
    m_removed.push_back({INT_PTR(b), seen[b].kept});
  }
  // Room for every object that may have changed, counted first: the
  // array's length would be most of a large form for an edit of a few.
  size_t nMayChange = 0;
  for (size_t i = 0; i < nAfter; ++i) nMayChange += from[i] >= 0 && seen[from[i]].kept.nLen != 0;
  m_changed.reserve(nMayChange);
  for (size_t i = 0; i < nAfter; ++i) {
    const auto* pOb = static_cast<const CCorvelOb*>(pObs[i]);
    if (movedFrom[i] >= 0) continue;
    if (from[i] < 0) {
      m_added.push_back({INT_PTR(i), Store(pOb)});
      continue;
    }
    const Span before = seen[from[i]].kept;
    if (!before.nLen) continue;
    const Span after = Store(pOb);
    // Unchanged: its bytes after go again at once.
    if (SameSpans(before, after)) m_bytes.resize(after.nAt);
    else m_changed.push_back({from[i], INT_PTR(i), before, after});
  }
  // The step keeps the bytes its entries name, in a buffer of their size
  // (bytes kept for objects that turned out unchanged are left out); the
  // buffer stored into goes back for the next step.
  size_t nUsed = 0;
  for (const Change& c : m_changed) nUsed += c.before.nLen + c.after.nLen;
  for (const Entry& e : m_added) nUsed += e.bytes.nLen;
  for (const Entry& e : m_removed) nUsed += e.bytes.nLen;
  CCorvelBytes packed;
  // Every byte stored is named (a move of many objects changes each): the
  // buffer is kept as it is, unless most of its room would go unused (a
  // buffer grown by doubling, or reserved from its first object's size,
  // has up to as much room again: copying millions of bytes into a fresh
  // buffer cost more than the whole edit).
  const bool bWhole = nUsed == m_bytes.size() && m_bytes.capacity() - nUsed <= nUsed + kPooledBytes;
  if (!bWhole && nUsed) {
    // Filled by the copies alone, not cleared first.
    packed.reserve(nUsed);
    const BYTE* const pFrom = m_bytes.data();
    auto pack = [&](Span& s) {
      const size_t nFrom = s.nAt;
      s.nAt = packed.size();
      packed.insert(packed.end(), pFrom + nFrom, pFrom + nFrom + s.nLen);
    };
    for (Change& c : m_changed) {
      pack(c.before);
      pack(c.after);
    }
    for (Entry& e : m_added) pack(e.bytes);
    for (Entry& e : m_removed) pack(e.bytes);
  }
  if (!bWhole) {
    m_bytes.swap(packed);
    packed.clear();
    auto& bytesPool = BytesPool();
    if (bytesPool.size() < 4 && packed.capacity() <= kPooledBytes) bytesPool.push_back(std::move(packed));
  }
  if (m_bFormTouched) {
    StoreForm(m_pView, m_formAfter);
    if (m_formAfter == m_formBefore) {
      m_formBefore.clear();
      m_formAfter.clear();
    }
  }
  // The array seen goes back for the next step to fill.
  m_seen.clear();
  auto& pool = SeenPool();
  if (pool.size() < 4) pool.push_back(std::move(m_seen));
  m_seen = {};
  m_seenIndex = {};
  CloseOwn();
  CountBytes();
  return !m_bBroken;
}

void CCorvelUndo::CountBytes() {
  size_t n = sizeof *this + m_bytes.capacity();
  n += m_changed.capacity() * sizeof(Change) + (m_added.capacity() + m_removed.capacity()) * sizeof(Entry);
  n += m_moved.capacity() * sizeof(Move) + m_shifted.capacity() * sizeof(Shift);
  n += m_formBefore.size() + m_formAfter.size() + GetOwnByteSize();
  m_nBytes = n;
}

namespace {
// Sorted, each index once.
void AddSorted(CArray<INT_PTR, INT_PTR>& idx, const CArray<INT_PTR, INT_PTR>& more) {
  for (INT_PTR i = 0; i < more.GetSize(); ++i) idx.Add(more[i]);
  INT_PTR* const first = idx.GetData();
  std::sort(first, first + idx.GetSize());
  idx.SetSize(std::unique(first, first + idx.GetSize()) - first);
}
}  // namespace

void CCorvelUndo::GetIndicesBefore(CArray<INT_PTR, INT_PTR>& idx) const {
  idx.RemoveAll();
  for (const Change& c : m_changed) idx.Add(c.nBefore);
  for (const Shift& sh : m_shifted) idx.Add(sh.nIdx);
  for (const Entry& e : m_removed) idx.Add(e.nIdx);
  for (const Move& m : m_moved) idx.Add(m.nBefore);
  CArray<INT_PTR, INT_PTR> own;
  GetOwnIndices(own);
  AddSorted(idx, own);
}

void CCorvelUndo::GetIndicesAfter(CArray<INT_PTR, INT_PTR>& idx) const {
  idx.RemoveAll();
  for (const Change& c : m_changed) idx.Add(c.nAfter);
  for (const Shift& sh : m_shifted) idx.Add(sh.nIdx);
  for (const Entry& e : m_added) idx.Add(e.nIdx);
  for (const Move& m : m_moved) idx.Add(m.nAfter);
  CArray<INT_PTR, INT_PTR> own;
  GetOwnIndices(own);
  AddSorted(idx, own);
}

BOOL CCorvelUndo::IndicesWithin(INT_PTR nCount, BOOL bAfter) const {
  auto within = [nCount](INT_PTR i) { return i >= 0 && i < nCount; };
  for (const Change& c : m_changed)
    if (!within(bAfter ? c.nAfter : c.nBefore)) return FALSE;
  for (const Shift& sh : m_shifted)
    if (!within(sh.nIdx)) return FALSE;
  for (const Entry& e : bAfter ? m_added : m_removed)
    if (!within(e.nIdx)) return FALSE;
  for (const Move& m : m_moved)
    if (!within(bAfter ? m.nAfter : m.nBefore)) return FALSE;
  CArray<INT_PTR, INT_PTR> own;
  GetOwnIndices(own);
  for (INT_PTR i = 0; i < own.GetSize(); ++i)
    if (!within(own[i])) return FALSE;
  return TRUE;
}

// Everything that can fail to read comes first: the objects are made from
// their bytes and the form's objects read before anything is placed.
void CCorvelUndo::Undo() {
  auto changed = LoadAll(m_bytes, m_changed.begin(), m_changed.end(), [](const Change& c) { return c.before; });
  auto removed = LoadAll(m_bytes, m_removed.begin(), m_removed.end(), [](const Entry& e) { return e.bytes; });
  if (!m_formBefore.empty()) LoadFormWhole(m_pView, m_formBefore);
  for (size_t k = 0; k < m_changed.size(); ++k) GiveBack(m_changed[k].nAfter, m_changed[k].before, std::move(changed[k]));
  for (const Shift& sh : m_shifted) m_pView->PlaceObAt(sh.nIdx, sh.before, sh.oldBefore);
  Reorder(FALSE, std::move(removed));
  if (!m_formBefore.empty()) m_pView->OnFormRestored();
  UndoOwn();
}

void CCorvelUndo::Redo() {
  auto added = LoadAll(m_bytes, m_added.begin(), m_added.end(), [](const Entry& e) { return e.bytes; });
  auto changed = LoadAll(m_bytes, m_changed.begin(), m_changed.end(), [](const Change& c) { return c.after; });
  if (!m_formAfter.empty()) LoadFormWhole(m_pView, m_formAfter);
  Reorder(TRUE, std::move(added));
  for (size_t k = 0; k < m_changed.size(); ++k) GiveBack(m_changed[k].nAfter, m_changed[k].after, std::move(changed[k]));
  for (const Shift& sh : m_shifted) m_pView->PlaceObAt(sh.nIdx, sh.after, sh.oldAfter);
  if (!m_formAfter.empty()) m_pView->OnFormRestored();
  RedoOwn();
}

void CCorvelUndo::Reorder(BOOL bRedo, std::vector<std::unique_ptr<CCorvelOb>> made) {
  // Out go the moved objects (kept), in one pass, then the objects the
  // other side does not hold (deleted), from the last index down; in come
  // the objects made from bytes, from the first index up, then the moved
  // ones in one pass. Moving a thousand objects thus costs a pass over
  // the array, not one per object.
  const std::vector<Entry>& gone = bRedo ? m_removed : m_added;
  const std::vector<Entry>& back = bRedo ? m_added : m_removed;
  auto from = [&](const Move& m) { return bRedo ? m.nBefore : m.nAfter; };
  auto to = [&](const Move& m) { return bRedo ? m.nAfter : m.nBefore; };
  std::vector<const Move*> moves;
  moves.reserve(m_moved.size());
  for (const Move& m : m_moved) moves.push_back(&m);
  std::sort(moves.begin(), moves.end(), [&](const Move* a, const Move* b) { return from(*a) < from(*b); });
  CObArray& obs = m_pView->GetObArray();
  std::vector<CObject*> taken(m_moved.size());
  auto slot = [&](const Move* m) -> CObject*& { return taken[size_t(m - m_moved.data())]; };
  if (!moves.empty()) {
    INT_PTR nKept = 0;
    size_t k = 0;
    for (INT_PTR i = 0; i < obs.GetSize(); ++i) {
      if (k < moves.size() && from(*moves[k]) == i) slot(moves[k++]) = obs[i];
      else obs[nKept++] = obs[i];
    }
    obs.SetSize(nKept);
  }
  // Each deleted object's index, less the moved objects that stood before it.
  size_t nBefore = moves.size();
  for (auto g = gone.rbegin(); g != gone.rend(); ++g) {
    while (nBefore > 0 && from(*moves[nBefore - 1]) > g->nIdx) --nBefore;
    m_pView->RemoveObAt(g->nIdx - INT_PTR(nBefore));
  }
  std::sort(moves.begin(), moves.end(), [&](const Move* a, const Move* b) { return to(*a) < to(*b); });
  // Each made object's index, less the moved objects that come before it.
  nBefore = 0;
  for (size_t k = 0; k < back.size(); ++k) {
    while (nBefore < moves.size() && to(*moves[nBefore]) < back[k].nIdx) ++nBefore;
    m_pView->InsertObAt(back[k].nIdx - INT_PTR(nBefore), made[k].release());
  }
  if (!moves.empty()) {
    const std::vector<CObject*> rest(obs.GetData(), obs.GetData() + obs.GetSize());
    obs.SetSize(INT_PTR(rest.size() + moves.size()));
    size_t k = 0, r = 0;
    for (INT_PTR i = 0; i < obs.GetSize(); ++i)
      obs[i] = k < moves.size() && (to(*moves[k]) == i || r == rest.size()) ? slot(moves[k++]) : rest[r++];
  }
  // The moved objects take their windows along; objects made anew took
  // their places among windows some of which were still to move.
  if (!moves.empty() || !back.empty()) m_pView->StackCtrlWnds();
}

void CCorvelUndo::GiveBack(INT_PTR nIdx, Span bytes, std::unique_ptr<CCorvelOb> pOb) {
  // An object that only moved or resized takes its place back and keeps
  // its window: once placed as pOb, made from the bytes, it must store
  // exactly those bytes (a place that does not come back exactly, as a
  // stretched point list's, leaves it to be replaced like any other).
  const CCorvelOb* pNow = m_pView->GetOb(nIdx);
  if (pNow->GetRuntimeClass() == pOb->GetRuntimeClass() &&
      (pNow->GetRect() != pOb->GetRect() || pNow->GetOldRect() != pOb->GetOldRect())) {
    m_pView->PlaceObAt(nIdx, *pOb);
    if (StoresAs(pNow, bytes)) return;
  }
  m_pView->ReplaceObAt(nIdx, pOb.release());
}

bool CCorvelUndo::StoresAs(const CCorvelOb* pOb, Span bytes) const {
  static thread_local CCorvelBytes now;
  now.clear();
  return AppendOb(pOb, now) == bytes.nLen && std::memcmp(now.data(), m_bytes.data() + bytes.nAt, bytes.nLen) == 0;
}

BOOL CCorvelUndo::MergeNudge(const CCorvelUndo& next) {
  if (m_nKind != kindNudge || next.m_nKind != kindNudge || HasOwnChange() || next.HasOwnChange()) return FALSE;
  if (!m_added.empty() || !m_removed.empty() || !next.m_added.empty() || !next.m_removed.empty()) return FALSE;
  if (!m_moved.empty() || !next.m_moved.empty()) return FALSE;
  if (!m_formBefore.empty() || !next.m_formBefore.empty()) return FALSE;
  if (m_changed.size() != next.m_changed.size() || m_shifted.size() != next.m_shifted.size()) return FALSE;
  for (size_t k = 0; k < m_changed.size(); ++k)
    if (m_changed[k].nAfter != next.m_changed[k].nBefore || m_changed[k].nAfter != next.m_changed[k].nAfter) return FALSE;
  for (size_t k = 0; k < m_shifted.size(); ++k)
    if (m_shifted[k].nIdx != next.m_shifted[k].nIdx) return FALSE;
  // Objects nudged back where they were leave nothing to undo.
  size_t nShifted = 0;
  for (size_t k = 0; k < m_shifted.size(); ++k) {
    Shift sh = m_shifted[k];
    sh.after = next.m_shifted[k].after;
    sh.oldAfter = next.m_shifted[k].oldAfter;
    if (sh.after != sh.before || sh.oldAfter != sh.oldBefore) m_shifted[nShifted++] = sh;
  }
  m_shifted.resize(nShifted);
  // Each object's bytes before from this step, after from next; those
  // nudged back where they were leave nothing to undo.
  CCorvelBytes packed;
  packed.reserve(m_bytes.size() + next.m_bytes.size());
  std::vector<Change> merged;
  merged.reserve(m_changed.size());
  for (size_t k = 0; k < m_changed.size(); ++k) {
    const Span before = m_changed[k].before, after = next.m_changed[k].after;
    const BYTE* pBefore = m_bytes.data() + before.nAt;
    const BYTE* pAfter = next.m_bytes.data() + after.nAt;
    if (before.nLen == after.nLen && std::memcmp(pBefore, pAfter, before.nLen) == 0) continue;
    Change c = m_changed[k];
    c.before.nAt = packed.size();
    packed.insert(packed.end(), pBefore, pBefore + before.nLen);
    c.after.nAt = packed.size();
    c.after.nLen = after.nLen;
    packed.insert(packed.end(), pAfter, pAfter + after.nLen);
    merged.push_back(c);
  }
  m_bytes.swap(packed);
  m_changed.swap(merged);
  CountBytes();
  return TRUE;
}

// ---- CCorvelUndoStack ----

CCorvelUndoStack::~CCorvelUndoStack() = default;

BOOL CCorvelUndoStack::IsRecording() const { return !m_pView->m_openUndo.empty(); }

BOOL CCorvelUndoStack::Push(CCorvelUndo* pStep) {
  if (!pStep) return FALSE;
  std::unique_ptr<CCorvelUndo> step(pStep);
  BOOL bTrusted = step->Close();
  if (IsRecording()) return FALSE;
  if (!bTrusted) {
    // The array changed in a way the step could not follow: the indices of
    // every older step may be wrong now.
    Clear();
    return FALSE;
  }
  if (step->IsEmpty()) return FALSE;
  // What was undone is gone once something new is done; a nudge may
  // merge into the step below.
  Unchecked(m_bMergeOpen && m_nDone > 0 ? m_nDone - 1 : m_nDone);
  while (m_steps.size() > m_nDone) {
    m_nBytes -= m_steps.back()->GetByteSize();
    m_steps.pop_back();
  }
  if (m_bMergeOpen && m_nDone > 0) {
    CCorvelUndo& top = *m_steps[m_nDone - 1];
    size_t was = top.GetByteSize();
    if (top.MergeNudge(*step)) {
      m_nBytes = m_nBytes - was + top.GetByteSize();
      if (top.IsEmpty()) {
        m_nBytes -= top.GetByteSize();
        m_steps.pop_back();
        --m_nDone;
        m_bMergeOpen = FALSE;
      }
      return TRUE;
    }
  }
  m_bMergeOpen = step->GetKind() == CCorvelUndo::kindNudge;
  m_nBytes += step->GetByteSize();
  m_steps.push_back(std::move(step));
  m_nDone = m_steps.size();
  Trim();
  return TRUE;
}

void CCorvelUndoStack::Trim() {
  // The oldest done steps go first; only then the redo steps, from the
  // newest: a redo step must keep every step between it and the present.
  auto over = [&] { return m_steps.size() > m_nMaxSteps || m_nBytes > m_nMaxBytes; };
  size_t drop = 0;
  while (m_steps.size() - drop > 1 && drop < m_nDone && (m_steps.size() - drop > m_nMaxSteps || m_nBytes > m_nMaxBytes)) {
    m_nBytes -= m_steps[drop]->GetByteSize();
    ++drop;
  }
  if (drop) {
    Unchecked(0);
    m_steps.erase(m_steps.begin(), m_steps.begin() + std::ptrdiff_t(drop));
    m_nDone -= drop;
  }
  while (m_steps.size() > 1 && m_steps.size() > m_nDone && over()) {
    Unchecked(m_steps.size() - 1);
    m_nBytes -= m_steps.back()->GetByteSize();
    m_steps.pop_back();
  }
}

void CCorvelUndoStack::SetLimits(INT_PTR nSteps, size_t nBytes) {
  m_nMaxSteps = nSteps > 0 ? size_t(nSteps) : 1;
  m_nMaxBytes = nBytes;
  Trim();
}

BOOL CCorvelUndoStack::Undo(BOOL* pbDamaged) {
  if (pbDamaged) *pbDamaged = FALSE;
  if (!CanUndo()) return FALSE;
  m_bMergeOpen = FALSE;
  CCorvelUndo& step = *m_steps[m_nDone - 1];
  try {
    step.Undo();
  } catch (CException* e) {
    e->Delete();
    // The older steps start from the form this one could not give back.
    Drop(0, m_nDone);
    if (pbDamaged) *pbDamaged = TRUE;
    return FALSE;
  }
  --m_nDone;
  CArray<INT_PTR, INT_PTR> idx;
  step.GetIndicesBefore(idx);
  m_pView->AfterUndoRedo(idx, step.MakesObjects());
  return TRUE;
}

BOOL CCorvelUndoStack::Redo(BOOL* pbDamaged) {
  if (pbDamaged) *pbDamaged = FALSE;
  if (!CanRedo()) return FALSE;
  m_bMergeOpen = FALSE;
  CCorvelUndo& step = *m_steps[m_nDone];
  try {
    step.Redo();
  } catch (CException* e) {
    e->Delete();
    // The later steps start from the form this one could not make.
    Drop(m_nDone, m_steps.size());
    if (pbDamaged) *pbDamaged = TRUE;
    return FALSE;
  }
  ++m_nDone;
  CArray<INT_PTR, INT_PTR> idx;
  step.GetIndicesAfter(idx);
  m_pView->AfterUndoRedo(idx, step.MakesObjects());
  return TRUE;
}

void CCorvelUndoStack::Drop(size_t nFrom, size_t nTo) {
  if (nFrom >= nTo) return;
  Unchecked(nFrom);
  for (size_t i = nFrom; i < nTo; ++i) m_nBytes -= m_steps[i]->GetByteSize();
  m_steps.erase(m_steps.begin() + std::ptrdiff_t(nFrom), m_steps.begin() + std::ptrdiff_t(nTo));
  if (m_nDone >= nTo) m_nDone -= nTo - nFrom;
  else if (m_nDone > nFrom) m_nDone = nFrom;
}

void CCorvelUndoStack::Clear() {
  Unchecked(0);
  m_steps.clear();
  m_nDone = 0;
  m_nBytes = 0;
  m_bMergeOpen = FALSE;
}

void CCorvelUndoStack::Unchecked(size_t nFrom) {
  for (; m_nChecked > nFrom; --m_nChecked) m_nCheckedBytes -= m_steps[m_nChecked - 1]->GetByteSize();
}

BOOL CCorvelUndoStack::CheckValid(CString& why) const { return CheckFrom(0, 0, why); }

BOOL CCorvelUndoStack::CheckChanged(CString& why) const {
  if (m_nChecked > m_steps.size()) {
    why = "the undo stack lost count of its checked steps";
    return FALSE;
  }
  return CheckFrom(m_nChecked, m_nCheckedBytes, why);
}

BOOL CCorvelUndoStack::CheckFrom(size_t nFrom, size_t nBytesBelow, CString& why) const {
  if (m_nDone > m_steps.size()) {
    why = "undo position past the end of the stack";
    return FALSE;
  }
  size_t bytes = nBytesBelow;
  for (size_t i = nFrom; i < m_steps.size(); ++i) {
    const CCorvelUndo* step = m_steps[i].get();
    if (!step || step->IsOpen()) {
      why = "an open step on the undo stack";
      return FALSE;
    }
    if (step->IsEmpty()) {
      why = "an empty step on the undo stack";
      return FALSE;
    }
    bytes += step->GetByteSize();
  }
  if (bytes != m_nBytes) {
    why = "undo byte count out of step";
    return FALSE;
  }
  if (m_steps.size() > m_nMaxSteps && m_steps.size() > 1) {
    why = "more undo steps than the limit";
    return FALSE;
  }
  // The steps next to the current state must fit the array it has.
  const INT_PTR n = m_pView->GetObCount();
  if (const CCorvelUndo* p = GetUndoStep(); p && !p->IndicesWithin(n, TRUE)) {
    why = "the undo step names an object past the array";
    return FALSE;
  }
  if (const CCorvelUndo* p = GetRedoStep(); p && !p->IndicesWithin(n, FALSE)) {
    why = "the redo step names an object past the array";
    return FALSE;
  }
  m_nChecked = m_steps.size();
  m_nCheckedBytes = bytes;
  return TRUE;
}
