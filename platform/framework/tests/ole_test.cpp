// Automation calls through COleDispatchDriver against an IDispatch of the test's own: the
// arguments as the object receives them (kinds, order, property puts), the results, the
// references handed over, and both kinds of failure with the standard error box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "framework/OleDispatchDriver.h"
#include "framework/OleVariant.h"

namespace {

// Notes every Invoke as text and answers by dispatch id: 1 gives a new object, 2 a string,
// 3 raises an error with a description, 4 is no member, others give nothing.
class CRecordingDispatch : public IDispatch {
public:
  // The log is borrowed and must outlive the object. Child objects write to the same log, so one
  // list shows the calls in order across objects.
  explicit CRecordingDispatch(std::vector<std::wstring>* pLog) : m_pLog(pLog) { ++s_nAlive; }
  virtual ~CRecordingDispatch() { --s_nAlive; }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (riid == IID_IUnknown || riid == IID_IDispatch) {
      *ppv = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++m_nRefs; }
  // The new count is kept in a local because m_nRefs is gone once the object has deleted itself.
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG n = --m_nRefs;
    if (n == 0) delete this;
    return n;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* pctinfo) override {
    *pctinfo = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  // The tests call by dispatch id, so neither names nor type information need an answer.
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }

  // Writes one log line per call, made of the id, the kind of call, the arguments and the ids of
  // named arguments, and then answers by id. The line is stored before the answer is chosen, so
  // failing calls are logged as well.
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD wFlags, DISPPARAMS* p, VARIANT* pResult, EXCEPINFO* pInfo,
                                   UINT*) override {
    // The flags are compared whole, so a combination such as method together with property get
    // would be logged as a call.
    std::wstring line = std::to_wstring(id) + (wFlags == DISPATCH_PROPERTYPUT ? L" put" : wFlags == DISPATCH_PROPERTYGET ? L" get" : L" call");
    // DISPPARAMS holds the arguments last first, so counting down restores the caller's order:
    // with six arguments i runs from 5 to 0, and rgvarg[5] is the first one. The test and
    // decrement in one step keep the unsigned i from wrapping inside the loop.
    for (UINT i = p->cArgs; i-- > 0;) line += L" " + Describe(p->rgvarg[i]);
    for (UINT i = 0; i < p->cNamedArgs; ++i) line += L" named:" + std::to_wstring(p->rgdispidNamedArgs[i]);
    m_pLog->push_back(line);
    switch (id) {
      case 1:
        // Made even without a result variant, as a marshalling proxy does; it is lost then.
        m_pChild = new CRecordingDispatch(m_pLog);
        if (pResult != nullptr) {
          // The child's first reference passes to the receiver of the result, so there is no
          // AddRef here.
          pResult->vt = VT_DISPATCH;
          pResult->pdispVal = m_pChild;
        }
        return S_OK;
      case 2:
        if (pResult != nullptr) {
          pResult->vt = VT_BSTR;
          // The receiver of the result owns this string and has to free it, as with the two
          // strings in the EXCEPINFO below.
          pResult->bstrVal = ::SysAllocString(L"answer");
        }
        return S_OK;
      case 3:
        pInfo->wCode = 1001;
        pInfo->bstrSource = ::SysAllocString(L"Recorder");
        pInfo->bstrDescription = ::SysAllocString(L"The recorder was told to fail.");
        return DISP_E_EXCEPTION;
      case 4:
        // A plain failure code with nothing in the EXCEPINFO, in contrast to id 3; the driver has
        // to raise a different exception for it.
        return DISP_E_MEMBERNOTFOUND;
      default:
        return S_OK;
    }
  }

  // Turns one argument into text that shows its type as well as its value, so a long sent as a
  // short fails the comparison even when the number is right. A by-reference variant is followed
  // to its target: a reference to a long 5 becomes &i4:5.
  static std::wstring Describe(const VARIANT& v) {
    switch (v.vt) {
      case VT_I2: return L"i2:" + std::to_wstring(v.iVal);
      case VT_I4: return L"i4:" + std::to_wstring(v.lVal);
      case VT_R8: return L"r8:" + std::to_wstring(v.dblVal);
      // Automation's true is -1, not 1. A driver that copied a BOOL of 1 straight into the variant
      // would show up as bad-bool.
      case VT_BOOL: return v.boolVal == VARIANT_TRUE ? L"TRUE" : v.boolVal == VARIANT_FALSE ? L"FALSE" : L"bad-bool";
      // The length comes from the BSTR itself, so embedded null characters would be kept and a
      // null BSTR reads as empty.
      case VT_BSTR: return L"\"" + std::wstring(v.bstrVal, ::SysStringLen(v.bstrVal)) + L"\"";
      // This error code in a VT_ERROR variant is Automation's way of saying that an optional
      // argument was left out.
      case VT_ERROR: return v.scode == static_cast<SCODE>(DISP_E_PARAMNOTFOUND) ? L"missing" : L"error";
      case VT_DISPATCH: return v.pdispVal != nullptr ? L"<object>" : L"<null>";
      case VT_VARIANT | VT_BYREF: return L"&" + Describe(*v.pvarVal);
      default: return L"vt" + std::to_wstring(v.vt);
    }
  }

  // Starts at 1 for the creator. A driver built on the new object takes that reference over and
  // releases it at its end.
  ULONG m_nRefs = 1;
  // Holds no reference; it lets a test read the child's count and must not be followed once the
  // child has been released.
  CRecordingDispatch* m_pChild = nullptr;
  // Shared by all the objects of this class, so a test that leaks one also upsets the counts in a
  // later test.
  static inline int s_nAlive = 0;

private:
  std::vector<std::wstring>* m_pLog;
};

struct SOleCall {
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture; what they need comes in
  // as parameters.
  void (*call)(COleDispatchDriver&, LPDISPATCH other);
  const wchar_t* logged;
};

TEST(COleDispatchDriver, PassesEachArgumentKindLastFirstAsTheObjectReadsThem) {
  const SOleCall calls[] = {
      {"no arguments", [](COleDispatchDriver& d, LPDISPATCH) { d.InvokeHelper(108, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr); },
       L"108 call"},
      {"numbers, truth values and text",
       [](COleDispatchDriver& d, LPDISPATCH) {
         // The VTS_ macros are string literals that join into one list with an entry per argument.
         // Types and order must match the variable arguments of the call exactly, since the
         // compiler cannot check them: hence -7L for VTS_I4 and 2.5 for VTS_R8.
         static const BYTE parms[] = VTS_I4 VTS_BOOL VTS_BSTR VTS_I2 VTS_R8 VTS_BOOL;
         d.InvokeHelper(102, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, -7L, TRUE, L"C:\\a b.doc", static_cast<short>(3), 2.5, FALSE);
       },
       L"102 call i4:-7 TRUE \"C:\\a b.doc\" i2:3 r8:2.500000 FALSE"},
      {"an optional argument left out and an object",
       [](COleDispatchDriver& d, LPDISPATCH other) {
         static const BYTE parms[] = VTS_VARIANT VTS_DISPATCH VTS_VARIANT;
         const COleVariant missing(static_cast<long>(DISP_E_PARAMNOTFOUND), VT_ERROR);
         const COleVariant text(L"x");
         d.InvokeHelper(14, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, static_cast<const VARIANT*>(&missing), other,
                        static_cast<const VARIANT*>(&text));
       },
       L"14 call missing <object> \"x\""},
      {"a variant by reference",
       [](COleDispatchDriver& d, LPDISPATCH) {
         static const BYTE parms[] = VTS_PVARIANT;
         COleVariant value(5L);
         d.InvokeHelper(9, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, static_cast<VARIANT*>(&value));
       },
       L"9 call &i4:5"},
      {"a property put names its value",
       [](COleDispatchDriver& d, LPDISPATCH) {
         static const BYTE parms[] = VTS_BOOL;
         // The object must see the new value as a named argument with the id DISPID_PROPERTYPUT,
         // which is -3.
         d.InvokeHelper(204, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, parms, TRUE);
       },
       L"204 put TRUE named:-3"},
  };
  for (const SOleCall& c : calls) {
    SCOPED_TRACE(c.name);
    std::vector<std::wstring> log;
    auto* pObject = new CRecordingDispatch(&log);
    auto* pOther = new CRecordingDispatch(&log);
    {
      // The driver takes over pObject's one reference and ends it with this block, while pOther
      // stays in the test's hands so that its count can be read afterwards.
      COleDispatchDriver driver(pObject);
      c.call(driver, pOther);
    }
    ASSERT_EQ(1u, log.size());
    EXPECT_EQ(std::wstring(c.logged), log[0]);
    EXPECT_EQ(1u, pOther->m_nRefs);  // the call's reference was given back
    pOther->Release();
  }
}

TEST(COleDispatchDriver, HandsOverReturnedObjectsAndConvertsResults) {
  std::vector<std::wstring> log;
  auto* pObject = new CRecordingDispatch(&log);
  // A second reference keeps the object alive past the driver: the count is 2 inside the block and
  // must be 1 after it.
  pObject->AddRef();
  {
    COleDispatchDriver driver(pObject);
    LPDISPATCH lpChild = nullptr;
    driver.InvokeHelper(1, DISPATCH_PROPERTYGET, VT_DISPATCH, &lpChild, nullptr);
    ASSERT_NE(nullptr, lpChild);
    EXPECT_EQ(pObject->m_pChild, lpChild);
    EXPECT_EQ(1u, pObject->m_pChild->m_nRefs);  // the caller holds the only reference
    {
      // The first driver takes over lpChild's reference and the copy adds its own, which makes 2.
      // Both are released at the end of this block, and the child goes with them.
      COleDispatchDriver child(lpChild);
      COleDispatchDriver shared(child);
      EXPECT_EQ(2u, pObject->m_pChild->m_nRefs);
      CString strText;
      shared.InvokeHelper(2, DISPATCH_METHOD, VT_BSTR, &strText, nullptr);
      EXPECT_EQ(CString(L"answer"), strText);
    }
    // Starts as a non-null pointer, so the check proves that the driver writes null when the
    // object returns nothing.
    LPDISPATCH lpNothing = pObject;
    driver.InvokeHelper(7, DISPATCH_PROPERTYGET, VT_DISPATCH, &lpNothing, nullptr);
    EXPECT_EQ(nullptr, lpNothing);
    long nNumber = -1;
    // The object does answer, but "answer" cannot become a number. The failure comes after the
    // call, which is why the log ends with a second "2 call".
    EXPECT_THROW(driver.InvokeHelper(2, DISPATCH_METHOD, VT_I4, &nNumber, nullptr), COleException);
  }
  EXPECT_EQ(1u, pObject->m_nRefs);
  EXPECT_EQ((std::vector<std::wstring>{L"1 get", L"2 call", L"7 get", L"2 call"}), log);
  pObject->Release();
}

TEST(COleDispatchDriver, LetsGoOfAnObjectReturnedToACallerThatWantsNoResult) {
  std::vector<std::wstring> log;
  {
    COleDispatchDriver driver(new CRecordingDispatch(&log));
    // The object makes a child whether or not it gets a result variant. For the count to fall back
    // to 1, the driver must pass a variant of its own and clear it.
    driver.InvokeHelper(1, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
    EXPECT_EQ(1, CRecordingDispatch::s_nAlive);  // the driver's object only: the returned one is gone
  }
  EXPECT_EQ(0, CRecordingDispatch::s_nAlive);
}

TEST(COleDispatchDriver, RaisesTheObjectsErrorAndShowsItInTheStandardBox) {
  std::vector<std::wstring> log;
  COleDispatchDriver driver(new CRecordingDispatch(&log));
  try {
    static const BYTE parms[] = VTS_BSTR;
    driver.InvokeHelper(3, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, L"text");
    FAIL() << "no exception";
  } catch (COleDispatchException& e) {
    EXPECT_EQ(1001, e.m_wCode);
    EXPECT_EQ(CString(L"Recorder"), e.m_strSource);
    EXPECT_EQ(CString(L"The recorder was told to fail."), e.m_strDescription);
    // Must exist before ReportError, which would otherwise ask the real person.
    CPersonRecorder person;
    e.ReportError();
    ASSERT_EQ(1u, person.GetPrompts().size());
    EXPECT_EQ(CString(L"The recorder was told to fail."), person.GetPrompts()[0].strText);
  }
  try {
    driver.InvokeHelper(4, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
    FAIL() << "no exception";
  } catch (COleException& e) {
    EXPECT_EQ(DISP_E_MEMBERNOTFOUND, e.m_sc);
    wchar_t text[256];
    EXPECT_TRUE(e.GetErrorMessage(text, 256));
    EXPECT_NE(L'\0', text[0]);
  }
  // With no object attached the call must raise an exception instead of going through a null
  // pointer.
  COleDispatchDriver empty;
  EXPECT_THROW(empty.InvokeHelper(1, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr), COleException);
}

TEST(COleDispatchDriver, CreateDispatchOfAnUnregisteredNameGivesFalse) {
  // COM must be running on this thread before CreateDispatch. The inner block ends the driver
  // before OleUninitialize.
  ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
  {
    COleDispatchDriver driver;
    COleException error;
    EXPECT_FALSE(driver.CreateDispatch(L"Framework.Tests.NoSuchObject", &error));
    EXPECT_TRUE(FAILED(error.m_sc));
    EXPECT_EQ(nullptr, driver.m_lpDispatch);
  }
  ::OleUninitialize();
}

TEST(COleVariant, OwnsCopiesOfWhatItHolds) {
  COleVariant text(L"Report");
  COleVariant copy(text);
  ASSERT_EQ(VT_BSTR, copy.vt);
  // Two different pointers: each variant frees its own string, so sharing one would free it twice.
  EXPECT_NE(text.bstrVal, copy.bstrVal);
  EXPECT_STREQ(L"Report", copy.bstrVal);
  // Any nonzero number becomes VARIANT_TRUE, so 7 is stored as -1.
  const COleVariant truth(7L, VT_BOOL);
  EXPECT_EQ(VARIANT_TRUE, truth.boolVal);
  COleVariant number(12L);
  number.ChangeType(VT_BSTR);
  EXPECT_STREQ(L"12", number.bstrVal);
  copy = number;
  EXPECT_STREQ(L"12", copy.bstrVal);
  COleVariant word(L"twelve");
  EXPECT_THROW(word.ChangeType(VT_I4), COleException);
  copy.Clear();
  EXPECT_EQ(VT_EMPTY, copy.vt);
}

}  // namespace
