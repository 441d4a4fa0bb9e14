// CPictureBudget: the one budget of decoded pictures a program keeps. A
// keeper (a form's picture object, the value viewer) asks before it keeps
// decoded pixels; when what all keep would pass the budget, the pictures
// used longest ago are let go, and their keepers decode again when they
// next paint. Pixels larger than the whole budget are never kept: their
// keeper draws what shows of them and lets them go. A picture being
// decoded counts too: room is made for it first, so that what is kept and
// the one decode together stay within the budget (or within that decode,
// when it alone passes the budget). The window thread's alone, as painting
// is.
#pragma once

#include <cstddef>
#include <functional>

class CPictureBudget {
public:
  static constexpr long long kBytes = 64LL << 20;

  // Takes room for nBytes of pixels held by pKeeper, in place of what it
  // held; others are let go (letGo called, the least recently used first)
  // until the room is there. FALSE when nBytes alone pass the budget:
  // nothing is then kept for pKeeper.
  static bool Keep(const void* pKeeper, long long nBytes, std::function<void()> letGo);
  // nBytes of pixels are about to be decoded: the pictures used longest ago
  // are let go until what stays kept and nBytes fit the budget together.
  static void MakeRoom(long long nBytes);
  // The keeper's pixels were used now: they go last.
  static void Used(const void* pKeeper);
  // The keeper let its pixels go, or ends: letGo is not called.
  static void Forget(const void* pKeeper);
  // The bytes kept in all.
  static long long Kept();
};
