// The stand-in's automation objects over one document session.
#include "AutomationObjects.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "RtfFormat.h"
#include "WordDocument.h"

namespace wordserver {

namespace {

// Answers IDispatch calls by numeric id and turns them into edits, moves and saves on Document
// objects. An application object starts a Session; the objects reached from it share that Session
// and refer into it by document index, table id or position. Invoke logs the call, Dispatch picks
// the action by kind and id, and thrown errors come back as a described DISP_E_EXCEPTION. A
// document has to be added before the application can give out a document or a selection. The
// count of live objects decides when the quit message is posted.
LONG g_nObjects = 0;
bool g_bApplicationMade = false;
bool g_bQuit = false;

enum class Kind { kApplication, kDocuments, kDocument, kSelection, kRange, kTables, kTable };

// These words appear in the log and in the names that WORD_STANDIN_FAIL is compared with, so a
// changed spelling also changes which call is made to fail.
const wchar_t* KindName(Kind kind) {
  switch (kind) {
    case Kind::kApplication: return L"Application";
    case Kind::kDocuments: return L"Documents";
    case Kind::kDocument: return L"Document";
    case Kind::kSelection: return L"Selection";
    case Kind::kRange: return L"Range";
    case Kind::kTables: return L"Tables";
    case Kind::kTable: return L"Table";
  }
  return L"?";
}

// The length is passed explicitly, so the count from the first call includes no terminator and
// fits the string exactly. Empty text gives 0 and so an empty string.
std::string Utf8(const std::wstring& text) {
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(n > 0 ? n : 0, '\0');
  if (n > 0) ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

std::wstring Environment(const wchar_t* name) {
  wchar_t buffer[1024];
  const DWORD n = ::GetEnvironmentVariableW(name, buffer, 1024);
  // A result of 1024 or more is the size that would be needed, not a length, so a value longer
  // than 1023 characters counts as not set.
  return n > 0 && n < 1024 ? std::wstring(buffer, n) : std::wstring();
}

// The session: the documents the application made, the active one, and the log.
struct Session {
  std::vector<std::shared_ptr<Document>> documents;
  // Grows in step with documents: both are indexed by the same m_document.
  std::vector<std::wstring> savedPaths;  // per document: where it was saved, empty before
  // Index into documents; empty until the first one is added, then moved to each newly added one.
  std::optional<std::size_t> active;
  std::wstring logPath = Environment(L"WORD_STANDIN_LOG");
  std::wstring failCall = Environment(L"WORD_STANDIN_FAIL");

  void Log(const std::wstring& line) {
    if (logPath.empty()) return;
    // Opened in append mode and closed again for each line, so earlier lines have left the process
    // if a later call brings it down. Binary mode keeps the line end a single \n.
    std::ofstream out(std::filesystem::path(logPath), std::ios::binary | std::ios::app);
    out << Utf8(line) << "\n";
  }
};

// A failure raised to the caller with a description.
struct CallError {
  std::wstring description;
};

// What the caller gave as the index'th argument (0-based, in the caller's order).
class Arguments {
public:
  explicit Arguments(const DISPPARAMS* p) : m_p(p) {}
  UINT Count() const { return m_p->cArgs; }
  // Null means the argument was not given, whether it lies past the count or was marked as
  // omitted. The pointer leads into the caller's array, so it is for use during the call only.
  const VARIANT* At(UINT i) const {
    if (i >= m_p->cArgs) return nullptr;
    // DISPPARAMS holds the arguments last first: of three, index 0 is rgvarg[2] and index 2 is
    // rgvarg[0].
    const VARIANT* v = &m_p->rgvarg[m_p->cArgs - 1 - i];
    // A reference to another variant is followed before the test for an omitted argument, so an
    // omitted one behind a reference is recognised too.
    if (v->vt == (VT_VARIANT | VT_BYREF)) v = v->pvarVal;
    if (v->vt == VT_ERROR && v->scode == static_cast<SCODE>(DISP_E_PARAMNOTFOUND)) return nullptr;
    return v;
  }
  long Number(UINT i, long fallback) const {
    const VARIANT* v = At(i);
    if (v == nullptr) return fallback;
    VARIANT converted;
    ::VariantInit(&converted);
    // The conversion accepts other types that hold a number, such as a short or the string "3". A
    // VT_I4 owns no memory, so the converted variant needs no clearing.
    if (FAILED(::VariantChangeType(&converted, const_cast<VARIANT*>(v), 0, VT_I4))) throw CallError{L"A number was expected."};
    return converted.lVal;
  }
  bool Truth(UINT i, bool fallback) const {
    const VARIANT* v = At(i);
    if (v == nullptr) return fallback;
    VARIANT converted;
    ::VariantInit(&converted);
    if (FAILED(::VariantChangeType(&converted, const_cast<VARIANT*>(v), 0, VT_BOOL))) throw CallError{L"A truth value was expected."};
    // VARIANT_TRUE is -1, so the comparison is with VARIANT_FALSE and not with 1.
    return converted.boolVal != VARIANT_FALSE;
  }
  std::wstring Text(UINT i) const {
    const VARIANT* v = At(i);
    if (v == nullptr) throw CallError{L"A text argument is missing."};
    VARIANT converted;
    ::VariantInit(&converted);
    if (FAILED(::VariantChangeType(&converted, const_cast<VARIANT*>(v), 0, VT_BSTR))) throw CallError{L"A text was expected."};
    // The length is taken from the BSTR, so embedded nulls survive. The copy has to be made before
    // VariantClear frees the string.
    std::wstring text(converted.bstrVal, ::SysStringLen(converted.bstrVal));
    ::VariantClear(&converted);
    return text;
  }

private:
  const DISPPARAMS* m_p;
};

// {6F3B2D14-8C5A-4E27-9A1D-0B7C3E5F9D21}: asked for by the server to find its own objects
// among the interfaces a caller hands back.
const IID IID_IStandinObject = {0x6f3b2d14, 0x8c5a, 0x4e27, {0x9a, 0x1d, 0x0b, 0x7c, 0x3e, 0x5f, 0x9d, 0x21}};

// One class stands for every kind, and m_kind decides which ids Dispatch accepts. The object holds
// no document content itself, so two objects made for the same document see each other's edits.
class CAutomationObject : public IDispatch {
public:
  CAutomationObject(Kind kind, std::shared_ptr<Session> session, std::size_t document = 0, int table = 0, Position range = {})
      : m_kind(kind), m_session(std::move(session)), m_document(document), m_table(table), m_range(range) {
    ObjectMade();
  }
  virtual ~CAutomationObject() { ObjectGone(); }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    // Own casts the pointer given for IID_IStandinObject back to this class, so that id must keep
    // yielding this object's own IDispatch.
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IStandinObject) {
      *ppv = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(::InterlockedIncrement(&m_nRefs)); }
  ULONG STDMETHODCALLTYPE Release() override {
    // The new count is kept in a local because m_nRefs is gone once the object has deleted itself.
    const LONG n = ::InterlockedDecrement(&m_nRefs);
    if (n == 0) delete this;
    return static_cast<ULONG>(n);
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* pctinfo) override {
    if (pctinfo == nullptr) return E_POINTER;
    *pctinfo = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return DISP_E_BADINDEX; }
  // Names are not resolved, so a client has to call by the numeric ids.
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }

  // Wraps Dispatch with logging, the forced failure and the translation of errors. The exceptions
  // caught here must not leave the method, since a COM caller can only take an HRESULT.
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD wFlags, DISPPARAMS* p, VARIANT* pResult, EXCEPINFO* pInfo,
                                   UINT*) override {
    if (p == nullptr) return E_INVALIDARG;
    const Arguments args(p);
    const std::wstring call = std::wstring(KindName(m_kind)) + L" " + std::to_wstring(id);
    // A put is tested first and a method before a get, so a call flagged as both method and get is
    // logged as "call".
    const wchar_t* how = (wFlags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) ? L"set" : (wFlags & DISPATCH_METHOD) ? L"call" : L"get";
    // Logged before anything is tried, so a failing call is noted as well. Moving down two lines
    // reads: Selection [503] call(5, 2).
    m_session->Log(std::wstring(KindName(m_kind)) + L" [" + std::to_wstring(id) + L"] " + how + L"(" + DescribeArguments(args) + L")");
    if (pResult != nullptr) ::VariantInit(pResult);
    try {
      // Raised ahead of Dispatch, so a call that is told to fail changes nothing in the session.
      if (!m_session->failCall.empty() && m_session->failCall == call) throw CallError{L"The word processor was told to fail " + call + L"."};
      std::optional<HRESULT> hr = Dispatch(id, wFlags, args, pResult);
      return hr ? *hr : DISP_E_MEMBERNOTFOUND;
    } catch (const CallError& e) {
      return Raise(e.description, pInfo);
    } catch (const DocumentError& e) {
      // The message is widened character by character, which suits the plain ASCII texts that the
      // document code throws.
      return Raise(std::wstring(e.what(), e.what() + std::char_traits<char>::length(e.what())), pInfo);
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    }
  }

private:
  // DISP_E_EXCEPTION tells the caller to look into EXCEPINFO, whose strings then belong to the
  // caller to free. A caller that passed none still gets the code.
  static HRESULT Raise(const std::wstring& description, EXCEPINFO* pInfo) {
    if (pInfo != nullptr) {
      *pInfo = EXCEPINFO{};
      pInfo->wCode = 1000;
      pInfo->bstrSource = ::SysAllocString(L"Word word processor stand-in");
      pInfo->bstrDescription = ::SysAllocString(description.c_str());
      pInfo->scode = DISP_E_EXCEPTION;
    }
    return DISP_E_EXCEPTION;
  }

  static std::wstring DescribeArguments(const Arguments& args) {
    std::wstring text;
    for (UINT i = 0; i < args.Count(); ++i) {
      if (i > 0) text += L", ";
      const VARIANT* v = args.At(i);
      if (v == nullptr) {
        text += L"missing";
        continue;
      }
      // Values are shown as sent, without conversion. A type not listed appears by its number, so
      // a double (VT_R8) reads vt5.
      switch (v->vt) {
        case VT_BOOL: text += v->boolVal != VARIANT_FALSE ? L"TRUE" : L"FALSE"; break;
        case VT_I2: text += std::to_wstring(v->iVal); break;
        case VT_I4: text += std::to_wstring(v->lVal); break;
        case VT_BSTR: text += L"\"" + std::wstring(v->bstrVal, ::SysStringLen(v->bstrVal)) + L"\""; break;
        case VT_DISPATCH: {
          CAutomationObject* pObject = Own(v->pdispVal);
          text += pObject != nullptr ? L"<" + std::wstring(KindName(pObject->m_kind)) + L">" : L"<object>";
          break;
        }
        default: text += L"vt" + std::to_wstring(v->vt); break;
      }
    }
    return text;
  }

  // The stand-in's own object behind an interface a caller handed back, else null.
  static CAutomationObject* Own(IDispatch* pDispatch) {
    if (pDispatch == nullptr) return nullptr;
    IDispatch* pOwn = nullptr;
    // A foreign object does not know this interface id and refuses it, which is what makes the
    // cast below valid.
    if (FAILED(pDispatch->QueryInterface(IID_IStandinObject, reinterpret_cast<void**>(&pOwn))) || pOwn == nullptr) return nullptr;
    pOwn->Release();  // the caller still holds it for the call
    return static_cast<CAutomationObject*>(pOwn);
  }

  // Passes the reference the new object was born with on to the caller, so no AddRef is needed.
  // When the caller wants no result, that one reference is released and the object goes away at
  // once.
  HRESULT Give(VARIANT* pResult, CAutomationObject* pObject) {
    if (pResult == nullptr) {
      pObject->Release();
      return S_OK;
    }
    pResult->vt = VT_DISPATCH;
    pResult->pdispVal = pObject;
    return S_OK;
  }

  // The document that is active now, which may differ from the one this object was made for.
  Document& ActiveDocument() {
    if (!m_session->active) throw CallError{L"This command is not available because no document is open."};
    return *m_session->documents[*m_session->active];
  }
  // The document this object was made for, even after another became active. Documents are only
  // ever appended to the session, so the index stays valid.
  Document& OwnDocument() { return *m_session->documents[m_document]; }

  void SaveTo(const std::wstring& path) {
    const std::string rtf = WriteRtf(OwnDocument());
    // Written beside the target first, so that a failed write leaves the file as it was.
    const std::wstring temporary = path + L".saving";
    {
      std::ofstream out(std::filesystem::path(temporary), std::ios::binary | std::ios::trunc);
      out.write(rtf.data(), static_cast<std::streamsize>(rtf.size()));
      // Closing flushes the buffer, so a full disk may show only here; the stream is therefore
      // tested after the close.
      out.close();
      if (!out) {
        ::DeleteFileW(temporary.c_str());
        throw CallError{L"The document could not be saved at " + path + L"."};
      }
    }
    if (!::MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
      ::DeleteFileW(temporary.c_str());
      throw CallError{L"The document could not be saved at " + path + L"."};
    }
    // Recorded only after the move succeeded, so a failed save leaves the path for a later plain
    // save as it was.
    m_session->savedPaths[m_document] = path;
  }

  // An empty path gives a blank document. Otherwise only the paragraph text of the template is
  // taken over; a file that is not rich text raises a DocumentError, which Invoke reports.
  static std::shared_ptr<Document> FromTemplate(const std::wstring& path) {
    if (path.empty()) return std::make_shared<Document>();
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    if (!in) throw CallError{L"The template " + path + L" could not be opened."};
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    constexpr std::streamoff kMaxTemplateBytes = 16 << 20;
    // tellg gives -1 when the size cannot be found, so the sign is tested before the value is used
    // to size the string. The limit is 16 MiB.
    if (size < 0 || size > kMaxTemplateBytes) throw CallError{L"The template " + path + L" is too large."};
    std::string rtf(static_cast<std::size_t>(size), '\0');
    in.seekg(0);
    in.read(rtf.data(), size);
    return std::make_shared<Document>(ReadRtfParagraphs(rtf));
  }

  // Copies the clipboard bitmap into top-down RGB rows without padding. Failures inside leave the
  // width at 0 and are raised only after the clipboard is closed, so that other programs can open
  // it again.
  static Picture ClipboardPicture() {
    if (!::OpenClipboard(nullptr)) throw CallError{L"The clipboard could not be opened."};
    Picture picture;
    HBITMAP hBitmap = static_cast<HBITMAP>(::GetClipboardData(CF_BITMAP));
    BITMAP bm = {};
    if (hBitmap != nullptr && ::GetObjectW(hBitmap, sizeof(bm), &bm) != 0 && bm.bmWidth > 0 && bm.bmHeight > 0) {
      // DIB rows are padded to a multiple of 4 bytes: 5 pixels need 15 bytes and take (120 + 31) /
      // 32 * 4 = 16.
      const std::uint64_t stride = (static_cast<std::uint64_t>(bm.bmWidth) * 24 + 31) / 32 * 4;
      const std::uint64_t bytes = stride * static_cast<std::uint64_t>(bm.bmHeight);
      if (bytes <= 512ull << 20) {
        std::vector<BYTE> bits(static_cast<std::size_t>(bytes));
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = bm.bmWidth;
        info.bmiHeader.biHeight = bm.bmHeight;  // bottom-up
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        info.bmiHeader.biCompression = BI_RGB;
        HDC hdc = ::GetDC(nullptr);
        const int nLines = ::GetDIBits(hdc, hBitmap, 0, static_cast<UINT>(bm.bmHeight), bits.data(), &info, DIB_RGB_COLORS);
        ::ReleaseDC(nullptr, hdc);
        // Fewer lines than asked for means an incomplete copy, so the picture stays empty.
        if (nLines == bm.bmHeight) {
          picture.width = bm.bmWidth;
          picture.height = bm.bmHeight;
          picture.rgb.resize(static_cast<std::size_t>(bm.bmWidth) * 3 * static_cast<std::size_t>(bm.bmHeight));
          for (int y = 0; y < bm.bmHeight; ++y) {
            // The positive height gives the bottom row first, so row 0 of the picture is read from
            // the last row of bits.
            const BYTE* src = bits.data() + stride * static_cast<std::uint64_t>(bm.bmHeight - 1 - y);
            std::uint8_t* dst = picture.rgb.data() + static_cast<std::size_t>(bm.bmWidth) * 3 * static_cast<std::size_t>(y);
            for (int x = 0; x < bm.bmWidth; ++x) {
              // DIB pixels are stored blue, green, red; the outer two are swapped to get RGB.
              dst[3 * x] = src[3 * x + 2];
              dst[3 * x + 1] = src[3 * x + 1];
              dst[3 * x + 2] = src[3 * x];
            }
          }
        }
      }
    }
    ::CloseClipboard();
    if (picture.width == 0) throw CallError{L"The clipboard holds no picture that can be pasted."};
    return picture;
  }

  // Serves one call; nothing when the id is not one of this kind's.
  std::optional<HRESULT> Dispatch(DISPID id, WORD wFlags, const Arguments& args, VARIANT* pResult) {
    const bool bPut = (wFlags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
    switch (m_kind) {
      case Kind::kApplication:
        if (bPut) return std::nullopt;
        if (id == 6) return Give(pResult, new CAutomationObject(Kind::kDocuments, m_session));
        if (id == 3) {
          // Called only for its check: it throws when no document is open, before active is
          // dereferenced.
          ActiveDocument();
          return Give(pResult, new CAutomationObject(Kind::kDocument, m_session, *m_session->active));
        }
        if (id == 5) {
          ActiveDocument();
          return Give(pResult, new CAutomationObject(Kind::kSelection, m_session, *m_session->active));
        }
        if (id == 1105) {
          g_bQuit = true;
          return S_OK;
        }
        return std::nullopt;
      case Kind::kDocuments:
        if (id == 14 && !bPut) {
          const std::wstring path = args.At(0) != nullptr ? args.Text(0) : std::wstring();
          // The template is read before the session changes, so one that fails to load adds no
          // document and leaves the active one in place.
          m_session->documents.push_back(FromTemplate(path));
          m_session->savedPaths.emplace_back();
          m_session->active = m_session->documents.size() - 1;
          return Give(pResult, new CAutomationObject(Kind::kDocument, m_session, *m_session->active));
        }
        return std::nullopt;
      case Kind::kDocument:
        if (id == 102 && !bPut) {
          const std::wstring path = args.Text(0);
          if (path.empty()) throw CallError{L"A file name is needed to save the document."};
          SaveTo(path);
          return S_OK;
        }
        if (id == 108 && !bPut) {
          const std::wstring path = m_session->savedPaths[m_document];
          if (path.empty()) throw CallError{L"The document has no file yet; save it under a name first."};
          SaveTo(path);
          return S_OK;
        }
        if (id == 6 && !bPut) return Give(pResult, new CAutomationObject(Kind::kTables, m_session, m_document));
        return std::nullopt;
      case Kind::kSelection: {
        if (bPut) return std::nullopt;
        Document& document = OwnDocument();
        switch (id) {
          case 501:
          case 503: {
            const long unit = args.Number(0, id == 501 ? 1 : 5);
            // Only one unit is served per direction, 1 for id 501 and 5 for id 503, which is also
            // the default when the argument is omitted. Another unit is refused, not approximated.
            if (unit != (id == 501 ? 1 : 5)) throw CallError{L"The stand-in moves by characters to the right and by lines down only."};
            if (args.Number(2, 0) != 0) throw CallError{L"The stand-in does not extend the selection."};
            const int moved = id == 501 ? document.MoveRight(args.Number(1, 1)) : document.MoveDown(args.Number(1, 1));
            if (pResult != nullptr) {
              pResult->vt = VT_I4;
              // The steps really made, which is less than asked for when the document ends first.
              pResult->lVal = moved;
            }
            return S_OK;
          }
          case 507: document.TypeText(args.Text(0)); return S_OK;
          case 512: document.TypeParagraph(); return S_OK;
          // The range is a copy of the position at this moment; later typing does not move it.
          case 400: return Give(pResult, new CAutomationObject(Kind::kRange, m_session, m_document, 0, document.SelectionStart()));
          case 528: document.InsertRowsBelow(args.Number(0, 1)); return S_OK;
          // A missing argument or 1 collapses to the start, another number to the end.
          case 101: document.Collapse(args.Number(0, 1) == 1); return S_OK;
          // The clipboard is read first, so when it holds no picture the document is left
          // untouched.
          case 121: document.InsertPicture(ClipboardPicture()); return S_OK;
          default: return std::nullopt;
        }
      }
      case Kind::kRange:
        // A range answers no calls of its own; it serves as the place handed to id 200 of the
        // tables.
        return std::nullopt;
      case Kind::kTables: {
        if (bPut) return std::nullopt;
        Document& document = OwnDocument();
        if (id == 200) {
          const VARIANT* pRange = args.At(0);
          CAutomationObject* pOwn = pRange != nullptr && pRange->vt == VT_DISPATCH ? Own(pRange->pdispVal) : nullptr;
          // The position in a range means something only in the document with the same index, so
          // other objects and ranges of other documents are refused before AddTable sees them.
          if (pOwn == nullptr || pOwn->m_kind != Kind::kRange || pOwn->m_document != m_document) {
            throw CallError{L"The range does not belong to this document."};
          }
          const int table = document.AddTable(pOwn->m_range, args.Number(1, 1), args.Number(2, 1));
          return Give(pResult, new CAutomationObject(Kind::kTable, m_session, m_document, table));
        }
        if (id == DISPID_VALUE) {
          // Items count from 1, so a missing index becomes 0, matches no table and raises an
          // error.
          const int table = document.TableItem(args.Number(0, 0));
          return Give(pResult, new CAutomationObject(Kind::kTable, m_session, m_document, table));
        }
        return std::nullopt;
      }
      case Kind::kTable:
        if (bPut && id >= 202 && id <= 205) {
          // 202 first column, 203 last column, 204 heading rows, 205 last row.
          static const int kFlagOf[] = {2, 3, 0, 1};
          // The id is turned into an index in kFlagOf: 204 gives entry 2, which is flag 0, the
          // heading row that WriteRtf prints bold.
          OwnDocument().SetTableFlag(m_table, kFlagOf[id - 202], args.Truth(0, false));
          return S_OK;
        }
        return std::nullopt;
    }
    return std::nullopt;
  }

  // Starts at 1 for the creator, who hands that reference to the client.
  LONG m_nRefs = 1;
  Kind m_kind;
  // Shared ownership keeps the documents alive while the client still holds some object, even
  // after the application object is released.
  std::shared_ptr<Session> m_session;
  std::size_t m_document;
  // The document's id for the table, not its place among the tables; used by the table kind only.
  int m_table;
  Position m_range;
};

}  // namespace

void ObjectMade() { ::InterlockedIncrement(&g_nObjects); }

void ObjectGone() {
  // The value returned by the decrement is tested, not the global read again, so just one release
  // sees 0. Before the application is made, a count of 0 does not end the server.
  if (::InterlockedDecrement(&g_nObjects) == 0 && g_bApplicationMade) ::PostQuitMessage(0);
}

bool ApplicationMade() { return g_bApplicationMade; }

bool AllObjectsGone() { return g_bApplicationMade && g_nObjects == 0; }

bool QuitCalled() { return g_bQuit; }

IDispatch* CreateApplication() {
  // Set before the object exists, so its final release finds the flag and ends the message loop.
  g_bApplicationMade = true;
  return new CAutomationObject(Kind::kApplication, std::make_shared<Session>());
}

}  // namespace wordserver
