// CObject run-time classes, creation by name and the exceptions' causes and messages.
#include <gtest/gtest.h>

#include "TestSupport.h"

namespace {

// Checks the run-time class records behind CObject, the framework's exceptions and its message
// prompts. Two small classes form the chain CCircleShape, CShape, CObject: one has type
// information, the other can also be created by name, so the tests can compare both kinds. In the
// prompt tests a CPersonRecorder stands in for the person who would answer. It takes over while it
// lives, so it must be constructed before the code that asks.
class CShape : public CObject {
  DECLARE_DYNAMIC(CShape)
};
IMPLEMENT_DYNAMIC(CShape, CObject)

class CCircleShape : public CShape {
  DECLARE_SERIAL(CCircleShape)
public:
  // The starting value lets the creation test see that the constructor ran: an object made by name
  // must show 7.
  int m_nRadius = 7;
};
IMPLEMENT_SERIAL(CCircleShape, CShape, 1)

TEST(RuntimeClass, KnowsNamesBasesAndSchemas) {
  CCircleShape circle;
  EXPECT_STREQ("CCircleShape", circle.GetRuntimeClass()->m_lpszClassName);
  EXPECT_EQ(1u, circle.GetRuntimeClass()->m_wSchema);
  EXPECT_TRUE(circle.IsKindOf(RUNTIME_CLASS(CShape)));
  EXPECT_TRUE(circle.IsKindOf(RUNTIME_CLASS(CObject)));
  EXPECT_TRUE(circle.IsSerializable());
  CShape shape;
  EXPECT_FALSE(shape.IsKindOf(RUNTIME_CLASS(CCircleShape)));
  EXPECT_FALSE(shape.IsSerializable());
  EXPECT_EQ(RUNTIME_CLASS(CObject), RUNTIME_CLASS(CShape)->GetBaseClass());
  // CObject ends the chain, so a walk over the base classes stops at null.
  EXPECT_EQ(nullptr, RUNTIME_CLASS(CObject)->GetBaseClass());
}

TEST(RuntimeClass, CreatesSerialClassesByName) {
  EXPECT_EQ(RUNTIME_CLASS(CCircleShape), CRuntimeClass::FromName("CCircleShape"));
  EXPECT_EQ(RUNTIME_CLASS(CCircleShape), CRuntimeClass::FromName(L"CCircleShape"));
  EXPECT_EQ(nullptr, CRuntimeClass::FromName("CShape"));  // dynamic only: not creatable
  EXPECT_EQ(nullptr, CRuntimeClass::FromName("NoSuchClass"));
  // The new object belongs to the caller, who has to delete it.
  CObject* pObject = CRuntimeClass::CreateObject(L"CCircleShape");
  ASSERT_NE(nullptr, pObject);
  ASSERT_TRUE(pObject->IsKindOf(RUNTIME_CLASS(CCircleShape)));
  EXPECT_EQ(7, static_cast<CCircleShape*>(pObject)->m_nRadius);
  delete pObject;
  EXPECT_EQ(nullptr, RUNTIME_CLASS(CShape)->CreateObject());
}

TEST(Exceptions, AreThrownByValueAndCaughtByReference) {
  try {
    AfxThrowMemoryException();
  } catch (CException& e) {
    EXPECT_TRUE(e.IsKindOf(RUNTIME_CLASS(CMemoryException)));
    wchar_t text[64];
    EXPECT_TRUE(e.GetErrorMessage(text, 64));
    EXPECT_STREQ(L"Out of memory.", text);
  }
  EXPECT_THROW(AfxThrowInvalidArgException(), CInvalidArgException);
  EXPECT_THROW(AfxThrowNotSupportedException(), CNotSupportedException);
}

TEST(Exceptions, ReportErrorGoesThroughThePersonSeam) {
  CPersonRecorder person;
  // The default button of MB_OKCANCEL would give IDOK, so IDCANCEL can only be the queued answer.
  person.QueueAnswer(IDCANCEL);
  EXPECT_EQ(IDCANCEL, CMemoryException().ReportError(MB_OKCANCEL));
  ASSERT_EQ(1u, person.GetPrompts().size());
  EXPECT_EQ(CString(L"Out of memory."), person.GetPrompts()[0].strText);
  EXPECT_EQ(static_cast<UINT>(MB_OKCANCEL), person.GetPrompts()[0].nType);
}

TEST(PersonRecorder, AnswersWithTheDefaultButtonWhenNothingIsQueued) {
  struct Case {
    UINT nType;
    int nAnswer;
  };
  // MB_DEFBUTTON2 and MB_DEFBUTTON3 choose by the box's button order: of Abort, Retry, Ignore the
  // second gives IDRETRY. Icon bits must not disturb the choice, as the MB_ICONWARNING row checks.
  const Case cases[] = {
      {MB_OK, IDOK},
      {MB_OKCANCEL, IDOK},
      {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
      {MB_YESNO, IDYES},
      {MB_YESNO | MB_DEFBUTTON2, IDNO},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
      {MB_RETRYCANCEL | MB_ICONWARNING, IDRETRY},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
  };
  CPersonRecorder person;
  for (const Case& c : cases) {
    EXPECT_EQ(c.nAnswer, AfxMessageBox(L"Question?", c.nType)) << std::hex << c.nType;
  }
  EXPECT_EQ(std::size(cases), person.GetPrompts().size());
  EXPECT_EQ(AfxGetAppName(), person.GetPrompts()[0].strCaption);
}

// Recorders nest like a stack: the inner one's end brings back the outer, and the outer one's end
// the seam that was there before.
TEST(PersonRecorder, RestoresThePreviousSeam) {
  CPersonSeam* pReal = AfxGetPersonSeam();
  {
    CPersonRecorder outer;
    {
      CPersonRecorder inner;
      EXPECT_EQ(&inner, AfxGetPersonSeam());
    }
    EXPECT_EQ(&outer, AfxGetPersonSeam());
  }
  EXPECT_EQ(pReal, AfxGetPersonSeam());
}

}  // namespace
