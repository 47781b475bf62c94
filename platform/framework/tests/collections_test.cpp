// CArray, CStringArray, CPtrArray, CObArray, CTypedPtrArray, CList, CPtrList, CObList and
// CTypedPtrList.
#include <gtest/gtest.h>

#include <vector>

#include "TestSupport.h"

namespace {

// Each test fills a small array or list, changes it, and compares what is left, in order, with
// literal values. Contents (by index) and ListContents (by position) flatten a container into a
// std::vector, so that one operation can be a table row of label, lambda and expected result.
// Table loops build a new container for each row, so no row depends on the one before. The typed
// pointer containers are also checked through their untyped base or their runtime class.
template <class ARRAY>
std::vector<int> Contents(const ARRAY& arr) {
  std::vector<int> v;
  for (INT_PTR i = 0; i < arr.GetSize(); ++i) v.push_back(arr[i]);
  return v;
}

TEST(CArray, GrowsInsertsAndRemoves) {
  struct Case {
    const char* what;
    void (*change)(CArray<int, int>&);
    std::vector<int> expected;
  };
  // Each change starts from {1, 2, 3}. A write past the end fills the gap with zeros first:
  // SetAtGrow(5, 6) leaves indexes 3 and 4 at 0 and gives six elements. InsertAt(1, 8, 2) puts two
  // copies of 8 at index 1 and moves 2 and 3 up. Append returns the index of the first element it
  // added, here 3, and must take the old length when the source is the array itself.
  const Case cases[] = {
      {"Add", [](CArray<int, int>& a) { EXPECT_EQ(3, a.Add(9)); }, {1, 2, 3, 9}},
      {"SetSize larger zero-fills", [](CArray<int, int>& a) { a.SetSize(5); }, {1, 2, 3, 0, 0}},
      {"SetSize smaller", [](CArray<int, int>& a) { a.SetSize(1); }, {1}},
      {"SetAt", [](CArray<int, int>& a) { a.SetAt(1, 7); }, {1, 7, 3}},
      {"SetAtGrow", [](CArray<int, int>& a) { a.SetAtGrow(5, 6); }, {1, 2, 3, 0, 0, 6}},
      {"InsertAt", [](CArray<int, int>& a) { a.InsertAt(1, 8, 2); }, {1, 8, 8, 2, 3}},
      {"InsertAt end", [](CArray<int, int>& a) { a.InsertAt(3, 4); }, {1, 2, 3, 4}},
      {"InsertAt past end", [](CArray<int, int>& a) { a.InsertAt(4, 5); }, {1, 2, 3, 0, 5}},
      {"RemoveAt", [](CArray<int, int>& a) { a.RemoveAt(0); }, {2, 3}},
      {"RemoveAt count", [](CArray<int, int>& a) { a.RemoveAt(1, 2); }, {1}},
      {"RemoveAll", [](CArray<int, int>& a) { a.RemoveAll(); }, {}},
      {"Append self", [](CArray<int, int>& a) { EXPECT_EQ(3, a.Append(a)); }, {1, 2, 3, 1, 2, 3}},
      {"operator[] write", [](CArray<int, int>& a) { a[2] = 4; }, {1, 2, 4}},
      {"ElementAt", [](CArray<int, int>& a) { a.ElementAt(0) += 10; }, {11, 2, 3}},
      {"Add own element", [](CArray<int, int>& a) { a.Add(a[0]); }, {1, 2, 3, 1}},
  };
  for (const Case& c : cases) {
    CArray<int, int> arr;
    arr.Add(1);
    arr.Add(2);
    arr.Add(3);
    c.change(arr);
    EXPECT_EQ(c.expected, Contents(arr)) << c.what;
  }
}

TEST(CArray, RejectsIndexesOutsideTheArray) {
  struct Case {
    const char* what;
    void (*call)(CArray<int, int>&);
  };
  // With three elements the valid indexes are 0 to 2. RemoveAt(2, 2) starts inside but would reach
  // index 3, so the whole range counts and not just its start. SetAtGrow and InsertAt accept
  // places past the end, but not negative ones.
  const Case cases[] = {
      {"GetAt(3)", [](CArray<int, int>& a) { a.GetAt(3); }},
      {"GetAt(-1)", [](CArray<int, int>& a) { a.GetAt(-1); }},
      {"[3]", [](CArray<int, int>& a) { a[3]; }},
      {"SetAt(3)", [](CArray<int, int>& a) { a.SetAt(3, 0); }},
      {"SetAtGrow(-1)", [](CArray<int, int>& a) { a.SetAtGrow(-1, 0); }},
      {"SetSize(-1)", [](CArray<int, int>& a) { a.SetSize(-1); }},
      {"RemoveAt(3)", [](CArray<int, int>& a) { a.RemoveAt(3); }},
      {"RemoveAt(2,2)", [](CArray<int, int>& a) { a.RemoveAt(2, 2); }},
      {"RemoveAt(-1)", [](CArray<int, int>& a) { a.RemoveAt(-1); }},
      {"InsertAt(-1)", [](CArray<int, int>& a) { a.InsertAt(-1, 0); }},
      {"InsertAt count 0", [](CArray<int, int>& a) { a.InsertAt(0, 0, 0); }},
  };
  for (const Case& c : cases) {
    CArray<int, int> arr;
    arr.SetSize(3);
    EXPECT_THROW(c.call(arr), CInvalidArgException) << c.what;
    // A refused call must leave the size as it was.
    EXPECT_EQ(3, arr.GetSize()) << c.what;
  }
}

// The CString member means that the array has to construct, copy and destroy its elements
// properly; plain numbers would not show a mistake there.
struct SPair {
  CString strName;
  double dValue;
};

TEST(CArray, HoldsStructuresWithStrings) {
  CArray<SPair, SPair&> arr;
  // The argument type is SPair&, which binds only to a named object, so the row cannot be passed
  // as a temporary.
  SPair row{L"长度", 1.5};
  arr.Add(row);
  arr.InsertAt(0, row);
  // Both elements came from the same row. Changing one and finding the other unchanged shows that
  // the array stores copies.
  arr[0].strName = L"first";
  EXPECT_EQ(2, arr.GetCount());
  EXPECT_EQ(CString(L"first"), arr[0].strName);
  EXPECT_EQ(CString(L"长度"), arr[1].strName);
  CArray<SPair, SPair&> copy;
  copy.Copy(arr);
  // The source is emptied before the copy is read, so the copy must hold elements of its own.
  // GetUpperBound gives the last index, hence 1 for two elements.
  arr.RemoveAll();
  EXPECT_EQ(CString(L"长度"), copy.GetAt(1).strName);
  EXPECT_EQ(1, copy.GetUpperBound());
}

TEST(CStringArray, AddsWideTextAndStrings) {
  CStringArray arr;
  EXPECT_EQ(0, arr.Add(L"Measurix_EN 1.7.18.1"));
  EXPECT_EQ(1, arr.Add(CString(L"second")));
  arr.InsertAt(0, L"zero");
  // Three strings are present at this point, so index 3 is the gap and becomes an empty string.
  arr.SetAtGrow(4, L"four");
  ASSERT_EQ(5, arr.GetSize());
  EXPECT_EQ(CString(L"zero"), arr[0]);
  EXPECT_EQ(CString(L"Measurix_EN 1.7.18.1"), arr.GetAt(1));
  EXPECT_TRUE(arr[3].IsEmpty());
  EXPECT_EQ(CString(L"four"), arr[4]);
  EXPECT_TRUE(arr.IsKindOf(RUNTIME_CLASS(CStringArray)));
  arr.RemoveAll();
  EXPECT_TRUE(arr.IsEmpty());
}

// Derives from CObject because CObArray and CObList hold CObject pointers.
class CItem : public CObject {
public:
  explicit CItem(int n) : m_n(n) {}
  int m_n;
};

TEST(CTypedPtrArray, GivesPointerArraysTheirType) {
  // The items live on the stack, so the array must hold bare pointers and never delete them.
  CItem a(1), b(2), c(3);
  CTypedPtrArray<CObArray, CItem*> objects;
  objects.Add(&a);
  objects.Add(&c);
  objects.InsertAt(1, &b);
  ASSERT_EQ(3, objects.GetSize());
  int sum = 0;
  // Builds a decimal number from the items: 1, then 12, then 123. It checks their order as well as
  // their presence.
  for (INT_PTR i = 0; i < objects.GetSize(); ++i) sum = sum * 10 + objects[i]->m_n;
  EXPECT_EQ(123, sum);
  // ElementAt returns a reference to the slot, so this replaces the stored pointer and leaves item
  // a untouched.
  objects.ElementAt(0) = &c;
  EXPECT_EQ(3, objects.GetAt(0)->m_n);
  CObArray& base = objects;
  EXPECT_EQ(&b, base[1]);

  // Has no CObject base, so its pointers go into a CPtrArray, which holds void pointers.
  struct SVideo {
    int n;
  } v1{1}, v2{2};
  CTypedPtrArray<CPtrArray, SVideo*> videos;
  videos.Add(&v1);
  videos.SetAtGrow(2, &v2);
  EXPECT_EQ(nullptr, videos[1]);
  EXPECT_EQ(2, videos[2]->n);
  EXPECT_TRUE(videos.IsKindOf(RUNTIME_CLASS(CPtrArray)));
}

// GetNext returns the element at pos and moves pos on, to null after the tail. The loop therefore
// needs no step of its own and runs zero times for an empty list.
template <class LIST>
std::vector<int> ListContents(const LIST& list) {
  std::vector<int> v;
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) v.push_back(list.GetNext(pos));
  return v;
}

TEST(CList, WalksByPosition) {
  CList<int, int> list;
  list.AddTail(2);
  list.AddTail(3);
  list.AddHead(1);
  EXPECT_EQ((std::vector<int>{1, 2, 3}), ListContents(list));
  std::vector<int> backwards;
  for (POSITION pos = list.GetTailPosition(); pos != nullptr;) backwards.push_back(list.GetPrev(pos));
  EXPECT_EQ((std::vector<int>{3, 2, 1}), backwards);
  EXPECT_EQ(1, list.GetHead());
  EXPECT_EQ(3, list.GetTail());
  EXPECT_EQ(3, list.GetCount());
}

TEST(CList, ChangesAtPositions) {
  struct Case {
    const char* what;
    void (*change)(CList<int, int>&);
    std::vector<int> expected;
  };
  // Each change starts from {1, 2, 3}, and FindIndex counts from zero. A null position makes
  // InsertBefore add at the head. Adding a list to itself must stop after the three original
  // elements, and AddHead keeps the order of the added list.
  const Case cases[] = {
      {"InsertBefore head", [](CList<int, int>& l) { l.InsertBefore(l.GetHeadPosition(), 0); }, {0, 1, 2, 3}},
      {"InsertAfter head", [](CList<int, int>& l) { l.InsertAfter(l.GetHeadPosition(), 9); }, {1, 9, 2, 3}},
      {"InsertAfter tail", [](CList<int, int>& l) { l.InsertAfter(l.GetTailPosition(), 4); }, {1, 2, 3, 4}},
      {"InsertBefore NULL", [](CList<int, int>& l) { l.InsertBefore(nullptr, 0); }, {0, 1, 2, 3}},
      {"RemoveAt middle", [](CList<int, int>& l) { l.RemoveAt(l.FindIndex(1)); }, {1, 3}},
      {"RemoveAt head", [](CList<int, int>& l) { l.RemoveAt(l.GetHeadPosition()); }, {2, 3}},
      {"RemoveAt tail", [](CList<int, int>& l) { l.RemoveAt(l.GetTailPosition()); }, {1, 2}},
      {"SetAt", [](CList<int, int>& l) { l.SetAt(l.Find(2), 5); }, {1, 5, 3}},
      {"GetAt write", [](CList<int, int>& l) { l.GetAt(l.FindIndex(2)) = 7; }, {1, 2, 7}},
      {"RemoveHead", [](CList<int, int>& l) { EXPECT_EQ(1, l.RemoveHead()); }, {2, 3}},
      {"RemoveTail", [](CList<int, int>& l) { EXPECT_EQ(3, l.RemoveTail()); }, {1, 2}},
      {"RemoveAll", [](CList<int, int>& l) { l.RemoveAll(); }, {}},
      {"AddTail list", [](CList<int, int>& l) { l.AddTail(&l); }, {1, 2, 3, 1, 2, 3}},
      {"AddHead list", [](CList<int, int>& l) { l.AddHead(&l); }, {1, 2, 3, 1, 2, 3}},
      {"remove while walking",
       [](CList<int, int>& l) {
         for (POSITION pos = l.GetHeadPosition(); pos != nullptr;) {
           // GetNext moves pos on before the removal, so the loop never steps from a removed node.
           // With {1, 2, 3}, 1 goes while pos is at 2, and 3 goes when pos is already null.
           POSITION here = pos;
           if (l.GetNext(pos) % 2 == 1) l.RemoveAt(here);
         }
       },
       {2}},
  };
  for (const Case& c : cases) {
    CList<int, int> list;
    for (int n : {1, 2, 3}) list.AddTail(n);
    c.change(list);
    EXPECT_EQ(c.expected, ListContents(list)) << c.what;
    // The count is compared apart from the walk, since the links could be right while the counter
    // is not.
    EXPECT_EQ(static_cast<INT_PTR>(c.expected.size()), list.GetCount()) << c.what;
  }
}

TEST(CList, FindsByValueAndIndex) {
  CList<CString, const CString&> list;
  list.AddTail(L"a");
  list.AddTail(L"b");
  list.AddTail(L"a");
  POSITION first = list.Find(L"a");
  ASSERT_NE(nullptr, first);
  // A search with a start position begins after it, so passing the first match gives the next one,
  // and passing the last gives null.
  POSITION second = list.Find(L"a", first);
  ASSERT_NE(nullptr, second);
  EXPECT_NE(first, second);
  EXPECT_EQ(nullptr, list.Find(L"a", second));
  EXPECT_EQ(nullptr, list.Find(L"z"));
  EXPECT_EQ(second, list.FindIndex(2));
  // An index outside the list gives a null position and does not throw, unlike the access calls on
  // a missing element.
  EXPECT_EQ(nullptr, list.FindIndex(3));
  EXPECT_EQ(nullptr, list.FindIndex(-1));
}

TEST(CList, RejectsMissingPlaces) {
  CList<int, int> list;
  EXPECT_THROW(list.GetHead(), CInvalidArgException);
  EXPECT_THROW(list.GetTail(), CInvalidArgException);
  EXPECT_THROW(list.RemoveHead(), CInvalidArgException);
  EXPECT_THROW(list.RemoveTail(), CInvalidArgException);
  POSITION pos = nullptr;
  EXPECT_THROW(list.GetNext(pos), CInvalidArgException);
  EXPECT_THROW(list.RemoveAt(nullptr), CInvalidArgException);
  EXPECT_THROW(list.GetAt(nullptr), CInvalidArgException);
  // Asking for the head position of an empty list is allowed, which is what lets the walking loops
  // start without a check.
  EXPECT_EQ(nullptr, list.GetHeadPosition());
  EXPECT_TRUE(list.IsEmpty());
}

TEST(CTypedPtrList, GivesPointerListsTheirType) {
  CItem a(1), b(2), c(3);
  CTypedPtrList<CObList, CItem*> items;
  items.AddTail(&b);
  items.AddHead(&a);
  items.AddTail(&c);
  int sum = 0;
  for (POSITION pos = items.GetHeadPosition(); pos != nullptr;) sum = sum * 10 + items.GetNext(pos)->m_n;
  EXPECT_EQ(123, sum);
  EXPECT_EQ(&a, items.GetHead());
  // Removing hands back the typed pointer; the item itself stays alive on the stack.
  EXPECT_EQ(&c, items.RemoveTail());
  EXPECT_NE(nullptr, items.Find(&b));
  EXPECT_TRUE(items.IsKindOf(RUNTIME_CLASS(CObList)));

  int x = 1, y = 2;
  CTypedPtrList<CPtrList, int*> pointers;
  pointers.AddTail(&x);
  pointers.AddTail(&y);
  POSITION pos = pointers.FindIndex(1);
  EXPECT_EQ(&y, pointers.GetAt(pos));
  pointers.RemoveAt(pointers.GetHeadPosition());
  EXPECT_EQ(&y, pointers.GetHead());
  EXPECT_TRUE(pointers.IsKindOf(RUNTIME_CLASS(CPtrList)));
}

}  // namespace
