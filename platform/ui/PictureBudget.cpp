// The decoded pictures a program keeps, least recently used first.
#include "ui/PictureBudget.h"

#include <list>
#include <unordered_map>
#include <utility>

namespace {
// Records who holds decoded pixels, in order of use, with a running total of their bytes. The
// pixels stay with their keepers, which give them up when letGo is called. The list decides who
// goes next and the map finds a keeper's entry in it, so the two and the total must change
// together.
struct CKept {
  const void* pKeeper;
  long long nBytes;
  std::function<void()> letGo;
};
struct CKeptPictures {
  std::list<CKept> order;  // the least recently used first
  std::unordered_map<const void*, std::list<CKept>::iterator> byKeeper;
  long long nBytes = 0;

  void Remove(std::list<CKept>::iterator it) {
    // The entry's size and key are read before the last erase destroys it.
    nBytes -= it->nBytes;
    byKeeper.erase(it->pKeeper);
    order.erase(it);
  }
};
CKeptPictures& Pictures() {
  static CKeptPictures kept;
  return kept;
}
}  // namespace

void CPictureBudget::MakeRoom(long long nBytes) {
  CKeptPictures& kept = Pictures();
  // With 50 MB kept and 20 MB asked for, entries go until at most 44 MB remain. The front is read
  // afresh each round, since a callback may change the list.
  while (kept.nBytes + nBytes > kBytes && !kept.order.empty()) {
    // Taken off before its keeper hears, so that the keeper may come back.
    std::function<void()> release = std::move(kept.order.front().letGo);
    kept.Remove(kept.order.begin());
    if (release) release();
  }
}

bool CPictureBudget::Keep(const void* pKeeper, long long nBytes, std::function<void()> letGo) {
  Forget(pKeeper);
  if (nBytes > kBytes) return false;
  MakeRoom(nBytes);
  CKeptPictures& kept = Pictures();
  kept.order.push_back({pKeeper, nBytes, std::move(letGo)});
  kept.byKeeper[pKeeper] = std::prev(kept.order.end());
  kept.nBytes += nBytes;
  return true;
}

void CPictureBudget::Used(const void* pKeeper) {
  CKeptPictures& kept = Pictures();
  const auto it = kept.byKeeper.find(pKeeper);
  // Splicing moves the node itself, so the iterator in the map stays valid.
  if (it != kept.byKeeper.end()) kept.order.splice(kept.order.end(), kept.order, it->second);
}

void CPictureBudget::Forget(const void* pKeeper) {
  CKeptPictures& kept = Pictures();
  const auto it = kept.byKeeper.find(pKeeper);
  if (it != kept.byKeeper.end()) kept.Remove(it->second);
}

long long CPictureBudget::Kept() { return Pictures().nBytes; }
