// Run-time classes, dynamic creation by name, downcasts and the exception
// classes with their CATCH handler semantics.
#include <gtest/gtest.h>

#include "afx/Exception.h"
#include "afx/Object.h"

namespace {

class CShape : public CObject {
  DECLARE_DYNAMIC(CShape)
};
IMPLEMENT_DYNAMIC(CShape, CObject)

class CCircle : public CShape {
  DECLARE_DYNCREATE(CCircle)
public:
  int m_nRadius = 7;
};
IMPLEMENT_DYNCREATE(CCircle, CShape)

class CSquare : public CShape {
  DECLARE_SERIAL(CSquare)
};
IMPLEMENT_SERIAL(CSquare, CShape, VERSIONABLE_SCHEMA | 3)

}  // namespace

namespace vyrtest {
class CNamespaced : public CObject {
  DECLARE_DYNCREATE(CNamespaced)
};
IMPLEMENT_DYNCREATE(CNamespaced, CObject)
}  // namespace vyrtest

TEST(RuntimeClass, RecordsAndDerivation) {
  CRuntimeClass* pCircle = RUNTIME_CLASS(CCircle);
  EXPECT_STREQ(pCircle->m_lpszClassName, "CCircle");
  EXPECT_EQ(pCircle->m_nObjectSize, int(sizeof(CCircle)));
  EXPECT_EQ(RUNTIME_CLASS(CSquare)->m_wSchema, VERSIONABLE_SCHEMA | 3);
  EXPECT_TRUE(pCircle->IsDerivedFrom(RUNTIME_CLASS(CShape)));
  EXPECT_TRUE(pCircle->IsDerivedFrom(RUNTIME_CLASS(CObject)));
  EXPECT_FALSE(pCircle->IsDerivedFrom(RUNTIME_CLASS(CSquare)));
  EXPECT_FALSE(RUNTIME_CLASS(CShape)->IsDerivedFrom(pCircle));

  CCircle circle;
  CObject* pOb = &circle;
  EXPECT_EQ(pOb->GetRuntimeClass(), pCircle);
  EXPECT_TRUE(pOb->IsKindOf(RUNTIME_CLASS(CShape)));
  EXPECT_EQ(DYNAMIC_DOWNCAST(CShape, pOb), &circle);
  EXPECT_EQ(DYNAMIC_DOWNCAST(CSquare, pOb), nullptr);
  EXPECT_EQ(STATIC_DOWNCAST(CCircle, pOb)->m_nRadius, 7);
}

TEST(RuntimeClass, CreationByName) {
  // Only creatable classes come back; a dynamic-only class or an unknown
  // name gives null.
  std::unique_ptr<CObject> p(CRuntimeClass::CreateObject("CCircle"));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->GetRuntimeClass(), RUNTIME_CLASS(CCircle));
  EXPECT_EQ(static_cast<CCircle*>(p.get())->m_nRadius, 7);
  EXPECT_EQ(CRuntimeClass::CreateObject("CShape"), nullptr);
  EXPECT_EQ(CRuntimeClass::CreateObject("NoSuchClass"), nullptr);
  EXPECT_EQ(CRuntimeClass::FromName(nullptr), nullptr);
  EXPECT_EQ(CRuntimeClass::FromName("CSquare"), RUNTIME_CLASS(CSquare));
  // A class in a namespace is registered under its plain name.
  EXPECT_EQ(CRuntimeClass::FromName("CNamespaced"), RUNTIME_CLASS(vyrtest::CNamespaced));
  EXPECT_FALSE(RUNTIME_CLASS(CShape)->IsSerializable());
  EXPECT_TRUE(RUNTIME_CLASS(CSquare)->IsSerializable());
}

TEST(Exception, MessagesPerCause) {
  struct Row { int cause; const char* file; const char* text; };
  const Row fileRows[] = {
      {CFileException::fileNotFound, "a.vyr", "找不到 a.vyr。"},
      {CFileException::accessDenied, "/x/b.qoj", "拒絕存取 /x/b.qoj。"},
      {CFileException::diskFull, "c", "存取 c 時磁碟已滿。"},
      {CFileException::endOfFile, "", "嘗試存取超過 未命名的檔案 的結尾。"},
      {99, "d", "存取 d 時發生未預期的錯誤。"},
  };
  for (const Row& r : fileRows) {
    CFileException e(r.cause, -1, r.file);
    EXPECT_EQ(e.GetErrorMessage(), r.text) << r.cause;
  }
  CArchiveException ea(CArchiveException::badSchema, "f.vyr");
  EXPECT_EQ(ea.GetErrorMessage(), "f.vyr 含有不正確的結構描述。");
  CArchiveException eg(CArchiveException::genericException);
  EXPECT_EQ(eg.GetErrorMessage(), "未預期的檔案格式。");

  // The buffer form cuts the text, never inside a character, and always
  // terminates it.
  char buf[6];
  CFileException e(CFileException::fileNotFound, -1, "abcdef");
  EXPECT_TRUE(e.GetErrorMessage(buf, sizeof buf));
  EXPECT_STREQ(buf, "找");
  CFileException ascii(CFileException::badSeek, -1, "abcdef");
  char wide[9];
  EXPECT_TRUE(ascii.GetErrorMessage(wide, sizeof wide));
  EXPECT_STREQ(wide, "在 abcd");
  CUserException eu;
  EXPECT_FALSE(eu.GetErrorMessage(buf, sizeof buf));
  EXPECT_STREQ(buf, "");
}

TEST(Exception, ErrorCodeMapping) {
  const std::pair<int, int> errnoRows[] = {
      {ENOENT, CFileException::fileNotFound}, {EACCES, CFileException::accessDenied},
      {ENOSPC, CFileException::diskFull},     {EMFILE, CFileException::tooManyOpenFiles},
      {ENOTDIR, CFileException::badPath},     {12345, CFileException::genericException},
  };
  for (auto [err, cause] : errnoRows) EXPECT_EQ(CFileException::ErrnoToException(err), cause) << err;
  const std::pair<LONG, int> osRows[] = {
      {2, CFileException::fileNotFound}, {3, CFileException::badPath}, {5, CFileException::accessDenied},
      {32, CFileException::sharingViolation}, {112, CFileException::diskFull}, {9999, CFileException::genericException},
  };
  for (auto [err, cause] : osRows) EXPECT_EQ(CFileException::OsErrorToException(err), cause) << err;
  try {
    CFileException::ThrowOsError(2, "gone.txt");
  } catch (CFileException* e) {
    EXPECT_EQ(e->m_cause, CFileException::fileNotFound);
    EXPECT_EQ(e->m_lOsError, 2);
    EXPECT_EQ(e->m_strFileName, "gone.txt");
    e->Delete();
  }
}

TEST(Exception, ThrowHelpersAndCatchMacros) {
  int caught = 0;
  TRY {
    AfxThrowArchiveException(CArchiveException::badIndex, "x");
  }
  CATCH(CFileException, e) {
    ADD_FAILURE() << "wrong handler";
  }
  AND_CATCH(CArchiveException, e) {
    EXPECT_EQ(e->m_cause, CArchiveException::badIndex);
    ++caught;
  }
  END_CATCH
  EXPECT_EQ(caught, 1);

  // Delete inside a macro handler does not delete twice (ASan would tell).
  TRY { AfxThrowMemoryException(); }
  CATCH_ALL(e) {
    EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CMemoryException)));
    e->Delete();
  }
  END_CATCH_ALL

  // THROW_LAST hands the same exception to the outer handler alive.
  CException* pInner = nullptr;
  try {
    TRY { THROW(new CNotSupportedException); }
    CATCH(CException, e) {
      pInner = e;
      THROW_LAST();
    }
    END_CATCH
  } catch (CException* e) {
    EXPECT_EQ(e, pInner);
    EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CNotSupportedException)));
    e->Delete();
  }

  // A resource that cannot be had (a window class that does not register).
  try {
    AfxThrowResourceException();
  } catch (CException* e) {
    EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CResourceException)));
    EXPECT_EQ(e->GetErrorMessage(), "無法取得所需的資源。");
    e->Delete();
  }

  const std::function<void()> throwers[] = {AfxThrowUserException, AfxThrowInvalidArgException,
                                            [] { AfxThrowFileException(CFileException::badSeek, 29, "s"); }};
  for (const auto& f : throwers) {
    try {
      f();
      ADD_FAILURE();
    } catch (CException* e) {
      e->Delete();
    }
  }
}
