// A small compound-file writer for the tests: a tree of storages and
// streams becomes the bytes of a version 3 (512-byte sectors) or version 4
// (4096-byte sectors) compound file, small streams in the mini stream.
// Siblings hang as a chain of right links, which every reader walks like
// any other tree. CfbTree copies a storage read through the layer, so a
// stored form can be moved into a new file. Helpers find a stream's start
// and the FAT, so tests can damage files where they mean to.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "com/Storage.h"
#include "com/ClassFactory.h"

namespace cfb_test {

struct CfbNode {
  std::string name;
  bool storage = false;
  std::vector<BYTE> data;
  std::vector<CfbNode> children;
  CLSID clsid{};

  static CfbNode Stream(const std::string& n, std::vector<BYTE> bytes) {
    CfbNode s;
    s.name = n;
    s.data = std::move(bytes);
    return s;
  }
  static CfbNode Storage(const std::string& n, std::vector<CfbNode> kids = {}) {
    CfbNode s;
    s.name = n;
    s.storage = true;
    s.children = std::move(kids);
    return s;
  }
};

inline void PutLe32(std::vector<BYTE>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + size_t(i)] = BYTE(v >> (8 * i));
}
inline void PutLe16(std::vector<BYTE>& b, size_t at, uint16_t v) {
  b[at] = BYTE(v);
  b[at + 1] = BYTE(v >> 8);
}
inline uint32_t GetLe32(const std::vector<BYTE>& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// Element order: shorter names first, then by upper-case letters.
inline bool CfbLess(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return a.size() < b.size();
  for (size_t i = 0; i < a.size(); ++i) {
    char x = char(std::toupper(static_cast<unsigned char>(a[i]))), y = char(std::toupper(static_cast<unsigned char>(b[i])));
    if (x != y) return x < y;
  }
  return false;
}

inline std::vector<BYTE> WriteCompoundFile(const CfbNode& root, int nVersion = 3) {
  const uint32_t nSector = nVersion == 4 ? 4096 : 512;
  const uint32_t kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF, kFatSect = 0xFFFFFFFD, kNone = 0xFFFFFFFF;
  struct Flat {
    const CfbNode* node;
    uint32_t left = kNone, right = kNone, child = kNone, start = kEnd;
    uint64_t size = 0;
  };
  std::vector<Flat> flat;
  flat.push_back({&root});
  // Breadth of each storage: its children sorted, chained by right links.
  for (size_t i = 0; i < flat.size(); ++i) {
    if (!flat[i].node->storage && i != 0) continue;
    std::vector<const CfbNode*> kids;
    for (const CfbNode& c : flat[i].node->children) kids.push_back(&c);
    std::sort(kids.begin(), kids.end(), [](const CfbNode* a, const CfbNode* b) { return CfbLess(a->name, b->name); });
    uint32_t prev = kNone;
    for (const CfbNode* k : kids) {
      const uint32_t idx = uint32_t(flat.size());
      flat.push_back({k});
      if (prev == kNone) flat[i].child = idx;
      else flat[prev].right = idx;
      prev = idx;
    }
  }
  // Small streams go into the mini stream, the others get sectors.
  std::vector<BYTE> mini;
  std::vector<uint32_t> miniFat;
  for (Flat& f : flat) {
    if (f.node->storage || &f == &flat[0]) continue;
    f.size = f.node->data.size();
    if (f.size == 0 || f.size >= 4096) continue;
    f.start = uint32_t(miniFat.size());
    const uint32_t n = uint32_t((f.size + 63) / 64);
    for (uint32_t k = 0; k < n; ++k) miniFat.push_back(k + 1 < n ? f.start + k + 1 : kEnd);
    mini.insert(mini.end(), f.node->data.begin(), f.node->data.end());
    mini.resize(miniFat.size() * 64, 0);
  }
  auto sectorsFor = [&](uint64_t bytes) { return uint32_t((bytes + nSector - 1) / nSector); };
  const uint32_t nDir = sectorsFor(uint64_t(flat.size()) * 128);
  const uint32_t nMiniFat = sectorsFor(uint64_t(miniFat.size()) * 4);
  const uint32_t nMini = sectorsFor(mini.size());
  uint32_t nBig = 0;
  for (const Flat& f : flat)
    if (!f.node->storage && &f != &flat[0] && f.size >= 4096) nBig += sectorsFor(f.size);
  uint32_t nFat = 1;
  while (uint64_t(nFat) * (nSector / 4) < nFat + nDir + nMiniFat + nMini + nBig) ++nFat;
  const uint32_t nTotal = nFat + nDir + nMiniFat + nMini + nBig;
  std::vector<uint32_t> fat(size_t(nFat) * (nSector / 4), kFree);
  uint32_t next = 0;
  auto chain = [&](uint32_t n) {
    const uint32_t first = next;
    for (uint32_t k = 0; k < n; ++k) fat[first + k] = k + 1 < n ? first + k + 1 : kEnd;
    next += n;
    return n ? first : kEnd;
  };
  for (uint32_t k = 0; k < nFat; ++k) fat[next++] = kFatSect;
  const uint32_t dirStart = chain(nDir);
  const uint32_t miniFatStart = chain(nMiniFat);
  const uint32_t miniStart = chain(nMini);
  flat[0].start = nMini ? miniStart : kEnd;
  flat[0].size = mini.size();
  std::vector<BYTE> out(size_t(nSector) * (nTotal + 1), 0);
  for (Flat& f : flat) {
    if (f.node->storage || &f == &flat[0] || f.size < 4096) continue;
    f.start = chain(sectorsFor(f.size));
    std::copy(f.node->data.begin(), f.node->data.end(), out.begin() + (size_t(f.start) + 1) * nSector);
  }
  // Header.
  static const BYTE kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  std::copy(kSignature, kSignature + 8, out.begin());
  PutLe16(out, 0x18, 0x3E);
  PutLe16(out, 0x1A, uint16_t(nVersion));
  PutLe16(out, 0x1C, 0xFFFE);
  PutLe16(out, 0x1E, nVersion == 4 ? 12 : 9);
  PutLe16(out, 0x20, 6);
  PutLe32(out, 0x28, nVersion == 4 ? nDir : 0);
  PutLe32(out, 0x2C, nFat);
  PutLe32(out, 0x30, dirStart);
  PutLe32(out, 0x38, 4096);
  PutLe32(out, 0x3C, nMiniFat ? miniFatStart : kEnd);
  PutLe32(out, 0x40, nMiniFat);
  PutLe32(out, 0x44, kEnd);
  PutLe32(out, 0x48, 0);
  for (uint32_t k = 0; k < 109; ++k) PutLe32(out, 0x4C + 4 * k, k < nFat ? k : kFree);
  auto at = [&](uint32_t sector) { return (size_t(sector) + 1) * nSector; };
  for (size_t k = 0; k < fat.size(); ++k) PutLe32(out, at(0) + 4 * k, fat[k]);
  for (size_t k = 0; k < size_t(nMiniFat) * (nSector / 4); ++k)
    PutLe32(out, at(miniFatStart) + 4 * k, k < miniFat.size() ? miniFat[k] : kFree);
  std::copy(mini.begin(), mini.end(), out.begin() + std::ptrdiff_t(nMini ? at(miniStart) : 0));
  for (size_t i = 0; i < flat.size(); ++i) {
    const size_t e = at(dirStart) + 128 * i;
    const std::string name = i == 0 ? std::string("Root Entry") : flat[i].node->name;
    for (size_t k = 0; k < name.size() && k < 31; ++k) PutLe16(out, e + 2 * k, BYTE(name[k]));
    PutLe16(out, e + 64, uint16_t(2 * (std::min<size_t>(name.size(), 31) + 1)));
    out[e + 66] = i == 0 ? 5 : flat[i].node->storage ? 1 : 2;
    out[e + 67] = 1;
    PutLe32(out, e + 68, flat[i].left);
    PutLe32(out, e + 72, flat[i].right);
    PutLe32(out, e + 76, flat[i].child);
    const CLSID& id = flat[i].node->clsid;
    PutLe32(out, e + 80, id.Data1);
    PutLe16(out, e + 84, id.Data2);
    PutLe16(out, e + 86, id.Data3);
    std::copy(id.Data4, id.Data4 + 8, out.begin() + std::ptrdiff_t(e + 88));
    PutLe32(out, e + 116, flat[i].start);
    PutLe32(out, e + 120, uint32_t(flat[i].size));
    PutLe32(out, e + 124, uint32_t(flat[i].size >> 32));
  }
  // Unused directory slots are free entries pointing nowhere.
  for (size_t i = flat.size(); i < size_t(nDir) * (nSector / 128); ++i) {
    const size_t e = at(dirStart) + 128 * i;
    PutLe32(out, e + 68, kNone);
    PutLe32(out, e + 72, kNone);
    PutLe32(out, e + 76, kNone);
  }
  return out;
}

// Where things are in a file the writer made (or any well-formed one).
struct CfbMap {
  uint32_t sectorSize;
  explicit CfbMap(const std::vector<BYTE>& b) : sectorSize(1u << (b[0x1E] | b[0x1F] << 8)) {}
  size_t SectorAt(uint32_t s) const { return (size_t(s) + 1) * sectorSize; }
  // The FAT entry of a sector (the FAT's first sector only).
  size_t FatEntry(const std::vector<BYTE>& b, uint32_t s) const { return SectorAt(GetLe32(b, 0x4C)) + 4 * s; }
  // The directory entry named so (first directory sector chain, linear).
  size_t Entry(const std::vector<BYTE>& b, const std::string& name) const {
    uint32_t dir = GetLe32(b, 0x30);
    while (dir < 0xFFFFFFFA) {
      for (uint32_t k = 0; k < sectorSize / 128; ++k) {
        const size_t e = SectorAt(dir) + 128 * k;
        const size_t n = (b[e + 64] | b[e + 65] << 8) / 2;
        std::string s;
        for (size_t c = 0; c + 1 < n; ++c) s += char(b[e + 2 * c]);
        if (s == name && b[e + 66] != 0) return e;
      }
      dir = GetLe32(b, FatEntry(b, dir));
    }
    return 0;
  }
};

// The whole of a stream, or empty when it cannot be read.
inline std::vector<BYTE> CfbReadStream(IStorage* pStorage, const char* pszName, HRESULT* pHr = nullptr) {
  std::vector<BYTE> out;
  IStream* pStream = nullptr;
  HRESULT hr = pStorage->OpenStream(pszName, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &pStream);
  if (SUCCEEDED(hr)) {
    BYTE buf[1000];
    ULONG n = 0;
    while (SUCCEEDED(hr = pStream->Read(buf, sizeof buf, &n)) && n > 0) out.insert(out.end(), buf, buf + n);
    pStream->Release();
  }
  if (pHr) *pHr = hr;
  return out;
}

// A copy of a storage and everything below it.
inline CfbNode CfbTree(IStorage* pStorage, const std::string& name) {
  CfbNode node = CfbNode::Storage(name);
  STATSTG self;
  if (SUCCEEDED(pStorage->Stat(&self, STATFLAG_NONAME))) node.clsid = self.clsid;
  IEnumSTATSTG* pEnum = nullptr;
  if (FAILED(pStorage->EnumElements(0, nullptr, 0, &pEnum))) return node;
  STATSTG st;
  while (pEnum->Next(1, &st, nullptr) == S_OK) {
    const std::string child = st.pwcsName;
    CoTaskMemFree(st.pwcsName);
    if (st.type == STGTY_STREAM) {
      node.children.push_back(CfbNode::Stream(child, CfbReadStream(pStorage, child.c_str())));
    } else {
      IStorage* pSub = nullptr;
      if (SUCCEEDED(pStorage->OpenStorage(child.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &pSub))) {
        node.children.push_back(CfbTree(pSub, child));
        pSub->Release();
      }
    }
  }
  pEnum->Release();
  return node;
}

// Opens the bytes as a storage through memory lock bytes.
inline HRESULT CfbOpenBytes(const std::vector<BYTE>& bytes, IStorage** ppStorage) {
  *ppStorage = nullptr;
  ILockBytes* pBytes = nullptr;
  HRESULT hr = CreateILockBytesOnHGlobal(nullptr, TRUE, &pBytes);
  if (FAILED(hr)) return hr;
  ULARGE_INTEGER at;
  at.QuadPart = 0;
  hr = bytes.empty() ? S_OK : pBytes->WriteAt(at, bytes.data(), ULONG(bytes.size()), nullptr);
  if (SUCCEEDED(hr)) hr = StgOpenStorageOnILockBytes(pBytes, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, ppStorage);
  pBytes->Release();
  return hr;
}

}  // namespace cfb_test
