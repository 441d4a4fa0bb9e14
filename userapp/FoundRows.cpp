// The packed identities of a search's rows (FoundRows.h).
#include "userapp/FoundRows.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace {

void PutVarint(std::string& out, std::uint64_t n) {
  while (n >= 0x80) {
    out.push_back(char((n & 0x7f) | 0x80));
    n >>= 7;
  }
  out.push_back(char(n));
}

std::uint64_t GetVarint(const CFoundRows::CBytes& in, size_t& at) {
  std::uint64_t n = 0;
  for (int shift = 0; at < in.size(); shift += 7) {
    const auto b = static_cast<unsigned char>(in[at++]);
    n |= std::uint64_t(b & 0x7f) << shift;
    if (!(b & 0x80)) break;
  }
  return n;
}

}  // namespace

CFoundRows::CBytes& CFoundRows::CBytes::operator=(const CBytes& other) {
  if (this == &other) return *this;
  CBytes copy;
  copy.append(std::string_view(other.data(), other.size()));
  Swap(copy);
  return *this;
}

void CFoundRows::CBytes::Swap(CBytes& other) noexcept {
  std::swap(m_pData, other.m_pData);
  std::swap(m_nSize, other.m_nSize);
  std::swap(m_nCapacity, other.m_nCapacity);
}

void CFoundRows::CBytes::Release() {
  if (m_pData) munmap(m_pData, m_nCapacity);
  m_pData = nullptr;
  m_nSize = m_nCapacity = 0;
}

void CFoundRows::CBytes::reserve(size_t n) {
  if (n <= m_nCapacity) return;
  const size_t page = 4096;
  const size_t capacity = (n + page - 1) / page * page;
  void* p = m_pData ? mremap(m_pData, m_nCapacity, capacity, MREMAP_MAYMOVE)
                    : mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  m_pData = static_cast<char*>(p);
  m_nCapacity = capacity;
}

void CFoundRows::CBytes::replace(size_t offset, size_t n, std::string_view bytes) {
  offset = std::min(offset, m_nSize);
  n = std::min(n, m_nSize - offset);
  const size_t size = m_nSize - n + bytes.size();
  reserve(size);
  if (bytes.size() != n) std::memmove(m_pData + offset + bytes.size(), m_pData + offset + n, m_nSize - offset - n);
  if (!bytes.empty()) std::memcpy(m_pData + offset, bytes.data(), bytes.size());
  m_nSize = size;
}

void CFoundRows::Reset(size_t nValues) {
  m_bytes.Release();
  m_index = std::vector<std::uint64_t>();
  m_nCount = 0;
  m_nValues = nValues ? nValues : 1;
  m_bComplete = false;
}

std::string CFoundRows::Encode(const std::vector<std::string>& values, unsigned nMarks) const {
  std::string payload;
  if (m_nValues == 1) {
    if (!values.empty()) payload = values[0];
  } else {
    for (size_t i = 0; i < m_nValues; ++i) {
      const std::string_view v = i < values.size() ? std::string_view(values[i]) : std::string_view();
      PutVarint(payload, v.size());
      payload.append(v);
    }
  }
  std::string record;
  PutVarint(record, std::uint64_t(payload.size()) << 1 | (nMarks & kDeletedByForm));
  record += payload;
  return record;
}

size_t CFoundRows::RecordAt(size_t nOffset, unsigned* pMarks, size_t* pPayload, size_t* pPayloadSize) const {
  size_t at = nOffset;
  const std::uint64_t header = GetVarint(m_bytes, at);
  if (pMarks) *pMarks = unsigned(header & 1);
  if (pPayload) *pPayload = at;
  if (pPayloadSize) *pPayloadSize = size_t(header >> 1);
  return at - nOffset + size_t(header >> 1);
}

size_t CFoundRows::OffsetOf(long nAt) const {
  if (nAt >= m_nCount) return m_bytes.size();
  size_t offset = size_t(m_index[size_t(nAt / kIndexStep)]);
  for (long i = nAt / kIndexStep * kIndexStep; i < nAt; ++i) offset += RecordAt(offset, nullptr, nullptr, nullptr);
  return offset;
}

void CFoundRows::Reserve(size_t nMore) {
  // A quarter more at a time: a doubling buffer would hold up to twice
  // what the identities take.
  if (m_bytes.size() + nMore <= m_bytes.capacity()) return;
  m_bytes.reserve(m_bytes.size() + nMore + m_bytes.size() / 4 + 256);
}

void CFoundRows::Append(const std::vector<std::string>& values, unsigned nMarks) {
  const std::string record = Encode(values, nMarks);
  if (m_nCount % kIndexStep == 0) {
    if (m_index.size() == m_index.capacity()) m_index.reserve(m_index.size() + m_index.size() / 4 + 16);
    m_index.push_back(m_bytes.size());
  }
  Reserve(record.size());
  m_bytes.append(record);
  ++m_nCount;
}

void CFoundRows::Reindex(long nFrom) {
  const long nBlock = nFrom / kIndexStep;
  m_index.resize(size_t(nBlock) + (nBlock * kIndexStep < m_nCount ? 1 : 0));
  if (m_index.empty()) return;
  size_t offset = size_t(m_index[size_t(nBlock)]);
  for (long i = nBlock * kIndexStep; i < m_nCount; ++i) {
    if (i % kIndexStep == 0 && i > nBlock * kIndexStep) m_index.push_back(offset);
    offset += RecordAt(offset, nullptr, nullptr, nullptr);
  }
}

void CFoundRows::Insert(long nAt, const std::vector<std::string>& values, unsigned nMarks) {
  if (nAt >= m_nCount) {
    Append(values, nMarks);
    return;
  }
  if (nAt < 0) nAt = 0;
  const std::string record = Encode(values, nMarks);
  const size_t offset = OffsetOf(nAt);
  Reserve(record.size());
  m_bytes.replace(offset, 0, record);
  ++m_nCount;
  Reindex(nAt);
}

void CFoundRows::Replace(long nAt, const std::vector<std::string>& values) {
  if (nAt < 0 || nAt >= m_nCount) return;
  const size_t offset = OffsetOf(nAt);
  unsigned nMarks = 0;
  const size_t nOld = RecordAt(offset, &nMarks, nullptr, nullptr);
  const std::string record = Encode(values, nMarks);
  if (record.size() > nOld) Reserve(record.size() - nOld);
  m_bytes.replace(offset, nOld, record);
  if (record.size() != nOld) Reindex(nAt);
}

void CFoundRows::SetMarks(long nAt, unsigned nMarks) {
  if (nAt < 0 || nAt >= m_nCount) return;
  std::vector<std::string> values;
  unsigned nOld = 0;
  Get(nAt, values, &nOld);
  const size_t offset = OffsetOf(nAt);
  const size_t nSize = RecordAt(offset, nullptr, nullptr, nullptr);
  // The mark is the header's low bit: the header keeps its length.
  m_bytes.replace(offset, nSize, Encode(values, nMarks));
}

bool CFoundRows::Get(long nAt, std::vector<std::string>& values, unsigned* pMarks) const {
  values.clear();
  if (nAt < 0 || nAt >= m_nCount) return false;
  size_t payload = 0, size = 0;
  RecordAt(OffsetOf(nAt), pMarks, &payload, &size);
  if (m_nValues == 1) {
    values.emplace_back(m_bytes.data() + payload, size);
    return true;
  }
  size_t at = payload;
  for (size_t i = 0; i < m_nValues; ++i) {
    const size_t n = size_t(GetVarint(m_bytes, at));
    values.emplace_back(m_bytes.data() + at, n);
    at += n;
  }
  return true;
}
