// SAFEARRAY: byte arrays as the component hands them over (lower bound 0),
// VARIANT and text elements owned by the array, bounds, locks and copies.
#include <gtest/gtest.h>

#include <cstring>

#include "TestThing.h"
#include "com/com.h"

namespace {

TEST(SafeArrayTest, BytesRoundTrip) {
  const BYTE data[] = {0x00, 0x0A, 0xFF, 0x7F, 0x80};
  SAFEARRAY* psa = SafeArrayCreateVector(VT_UI1, 0, 5);
  ASSERT_NE(psa, nullptr);
  EXPECT_EQ(SafeArrayGetDim(psa), 1u);
  EXPECT_EQ(SafeArrayGetElemsize(psa), 1u);
  void* p = nullptr;
  ASSERT_EQ(SafeArrayAccessData(psa, &p), S_OK);
  std::memcpy(p, data, 5);
  EXPECT_EQ(SafeArrayDestroy(psa), DISP_E_ARRAYISLOCKED);  // still accessed
  ASSERT_EQ(SafeArrayUnaccessData(psa), S_OK);
  EXPECT_EQ(SafeArrayUnaccessData(psa), E_UNEXPECTED);

  LONG lb = -1, ub = -1;
  EXPECT_EQ(SafeArrayGetLBound(psa, 1, &lb), S_OK);
  EXPECT_EQ(SafeArrayGetUBound(psa, 1, &ub), S_OK);
  EXPECT_EQ(lb, 0);
  EXPECT_EQ(ub, 4);  // the system takes upper bound + 1 as the byte count
  EXPECT_EQ(SafeArrayGetUBound(psa, 2, &ub), DISP_E_BADINDEX);
  VARTYPE vt = VT_EMPTY;
  SafeArrayGetVartype(psa, &vt);
  EXPECT_EQ(vt, VT_UI1);

  BYTE b = 0;
  LONG index = 2;
  ASSERT_EQ(SafeArrayGetElement(psa, &index, &b), S_OK);
  EXPECT_EQ(b, 0xFF);
  b = 0x11;
  ASSERT_EQ(SafeArrayPutElement(psa, &index, &b), S_OK);
  index = 5;
  EXPECT_EQ(SafeArrayGetElement(psa, &index, &b), DISP_E_BADINDEX);

  // Through a VARIANT: copies are deep, comparison by content.
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_ARRAY | VT_UI1;
  v.parray = psa;
  COleVariant copy(v);
  EXPECT_NE(copy.parray, psa);
  EXPECT_TRUE(copy == v);
  BYTE* q = static_cast<BYTE*>(copy.parray->pvData);
  EXPECT_EQ(q[2], 0x11);
  EXPECT_EQ(q[4], 0x80);
  EXPECT_EQ(VariantClear(&v), S_OK);  // destroys psa

  CByteArray out;
  EXPECT_TRUE(AfxGetBytesFromVariant(copy, out));
  ASSERT_EQ(out.GetSize(), 5);
  EXPECT_EQ(out[1], 0x0A);

  SAFEARRAY* empty = SafeArrayCreateVector(VT_UI1, 0, 0);
  ASSERT_NE(empty, nullptr);
  SafeArrayGetUBound(empty, 1, &ub);
  EXPECT_EQ(ub, -1);
  SafeArrayDestroy(empty);
}

TEST(SafeArrayTest, OwnedElementsAndBounds) {
  long live = CDispatchObject::GetLiveCount();
  SAFEARRAYBOUND bound{3, 1};
  SAFEARRAY* psa = SafeArrayCreate(VT_VARIANT, 1, &bound);
  ASSERT_NE(psa, nullptr);
  LONG i = 1;
  COleVariant text("one");
  ASSERT_EQ(SafeArrayPutElement(psa, &i, &text), S_OK);
  i = 2;
  CTestThing* thing = new CTestThing;
  COleVariant object(static_cast<IDispatch*>(thing));
  thing->Release();
  ASSERT_EQ(SafeArrayPutElement(psa, &i, &object), S_OK);
  EXPECT_EQ(thing->GetRefCount(), 2u);
  i = 0;
  EXPECT_EQ(SafeArrayPutElement(psa, &i, &text), DISP_E_BADINDEX);

  SAFEARRAY* copy = nullptr;
  ASSERT_EQ(SafeArrayCopy(psa, &copy), S_OK);
  EXPECT_EQ(thing->GetRefCount(), 3u);
  SafeArrayDestroy(psa);
  i = 1;
  COleVariant got;
  ASSERT_EQ(SafeArrayGetElement(copy, &i, &got), S_OK);
  EXPECT_TRUE(got == text);
  LONG lb = 0;
  SafeArrayGetLBound(copy, 1, &lb);
  EXPECT_EQ(lb, 1);
  SafeArrayDestroy(copy);
  EXPECT_EQ(thing->GetRefCount(), 1u);
  object.Clear();
  EXPECT_EQ(CDispatchObject::GetLiveCount(), live);

  // Text elements: PutElement takes the BSTR itself and copies it.
  SAFEARRAY* strings = SafeArrayCreateVector(VT_BSTR, 0, 2);
  BSTR s = SysAllocStringLen("a\0b", 3);
  i = 1;
  ASSERT_EQ(SafeArrayPutElement(strings, &i, s), S_OK);
  SysFreeString(s);
  BSTR back = nullptr;
  ASSERT_EQ(SafeArrayGetElement(strings, &i, &back), S_OK);
  EXPECT_EQ(SysStringLen(back), 3u);
  SysFreeString(back);
  SAFEARRAYBOUND grown{4, 0};
  ASSERT_EQ(SafeArrayRedim(strings, &grown), S_OK);
  LONG ub = 0;
  SafeArrayGetUBound(strings, 1, &ub);
  EXPECT_EQ(ub, 3);
  // The elements kept their values through the move out of the descriptor's
  // block, and through a second resize of that block of their own.
  for (const ULONG count : {4u, 2u}) {
    SAFEARRAYBOUND to{count, 0};
    ASSERT_EQ(SafeArrayRedim(strings, &to), S_OK);
    ASSERT_EQ(SafeArrayGetElement(strings, &i, &back), S_OK);
    EXPECT_EQ(SysStringLen(back), 3u);
    SysFreeString(back);
  }
  SafeArrayDestroy(strings);

  // Two dimensions: every index pair has its own slot.
  SAFEARRAYBOUND dims[2] = {{2, 0}, {3, 10}};
  SAFEARRAY* grid = SafeArrayCreate(VT_I4, 2, dims);
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(SafeArrayGetDim(grid), 2u);
  SafeArrayGetLBound(grid, 2, &lb);
  EXPECT_EQ(lb, 10);
  for (LONG r = 0; r < 2; ++r)
    for (LONG c = 10; c < 13; ++c) {
      LONG idx[2] = {c, r};  // right-most dimension first
      LONG value = r * 100 + c;
      ASSERT_EQ(SafeArrayPutElement(grid, idx, &value), S_OK);
    }
  for (LONG r = 0; r < 2; ++r)
    for (LONG c = 10; c < 13; ++c) {
      LONG idx[2] = {c, r};
      LONG value = -1;
      SafeArrayGetElement(grid, idx, &value);
      EXPECT_EQ(value, r * 100 + c);
    }
  SafeArrayDestroy(grid);
}

}  // namespace
