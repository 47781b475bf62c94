/*
 * Implements a doubly linked list in which a POSITION is simply a node's address, so stepping,
 * inserting and removing at a known place take constant time. Insertions all end in Link and
 * removals in Unlink, which keep the head, tail, count and neighbouring links in step. A position
 * survives changes to other elements but dies with its own. The pointer lists fix the element
 * type, and CTypedPtrList lays casts over one of them; removing a pointer never deletes what it
 * points to.
 */
#pragma once
// CList<TYPE, ARG_TYPE>, the lists of pointers CPtrList and CObList, and
// CTypedPtrList<BASE_CLASS, TYPE>. Places in a list are POSITION values, walked as in the
// class library:
//   for (POSITION pos = list.GetHeadPosition(); pos != NULL;) { T item = list.GetNext(pos); }
// A NULL position, or GetHead/GetTail/RemoveHead/RemoveTail on an empty list, raises
// CInvalidArgException.

#include <utility>

#include "framework/Archive.h"
#include "framework/Exception.h"
#include "framework/Object.h"

// TYPE is what a node stores, ARG_TYPE how an element is passed in. Serialize is virtual and so
// normally compiled with the class: TYPE must then be value-initialisable and suit
// SerializeElements, while == is needed only where Find is used.
template <class TYPE, class ARG_TYPE = const TYPE&>
class CList : public CObject {
protected:
  // pPrev is null in the head node and pNext in the tail node.
  struct CNode {
    CNode* pNext;
    CNode* pPrev;
    TYPE data;
  };

public:
  // The block size is accepted but has no effect; each node is allocated singly.
  explicit CList(INT_PTR nBlockSize = 10) { (void)nBlockSize; }
  ~CList() override { RemoveAll(); }

  INT_PTR GetCount() const { return m_nCount; }
  INT_PTR GetSize() const { return m_nCount; }
  BOOL IsEmpty() const { return m_nCount == 0; }

  TYPE& GetHead() { return Existing(m_pNodeHead)->data; }
  const TYPE& GetHead() const { return Existing(m_pNodeHead)->data; }
  TYPE& GetTail() { return Existing(m_pNodeTail)->data; }
  const TYPE& GetTail() const { return Existing(m_pNodeTail)->data; }

  TYPE RemoveHead() {
    CNode* pNode = Existing(m_pNodeHead);
    // The value is taken out first because Unlink deletes the node that holds it.
    TYPE value = std::move(pNode->data);
    Unlink(pNode);
    return value;
  }
  TYPE RemoveTail() {
    CNode* pNode = Existing(m_pNodeTail);
    TYPE value = std::move(pNode->data);
    Unlink(pNode);
    return value;
  }

  // On an empty list the head position is NULL, which InsertBefore accepts as "at the head".
  POSITION AddHead(ARG_TYPE newElement) { return InsertBefore(GetHeadPosition(), newElement); }
  POSITION AddTail(ARG_TYPE newElement) { return InsertAfter(GetTailPosition(), newElement); }
  // Adds the elements of pNewList, keeping their order.
  void AddHead(const CList* pNewList) {
    if (pNewList == nullptr) AfxThrowInvalidArgException();
    // The copy keeps the walk apart from the insertions, as pNewList may be this list. Going from
    // its tail and adding each element at the head keeps the order: [1,2] put before [3] gives
    // [2,3], then [1,2,3].
    CList copy;
    copy.AddTail(pNewList);
    for (POSITION pos = copy.GetTailPosition(); pos != nullptr;) AddHead(copy.GetPrev(pos));
  }
  void AddTail(const CList* pNewList) {
    if (pNewList == nullptr) AfxThrowInvalidArgException();
    INT_PTR nCount = pNewList->GetCount();  // pNewList may be this list
    POSITION pos = pNewList->GetHeadPosition();
    // Bounded by the count taken beforehand, not by the end of the list: appending [1,2] to itself
    // gives [1,2,1,2], where a walk to the end would keep meeting the new elements.
    for (INT_PTR i = 0; i < nCount; ++i) AddTail(pNewList->GetNext(pos));
  }
  void RemoveAll() {
    while (m_pNodeHead != nullptr) Unlink(m_pNodeHead);
  }

  POSITION GetHeadPosition() const { return ToPosition(m_pNodeHead); }
  POSITION GetTailPosition() const { return ToPosition(m_pNodeTail); }
  // The element at rPosition; rPosition moves to the next (previous) element, NULL past the end.
  TYPE& GetNext(POSITION& rPosition) {
    CNode* pNode = FromPosition(rPosition);
    // The step is made before the element is returned, so the caller may remove that element
    // through a saved copy of its position and carry on with rPosition.
    rPosition = ToPosition(pNode->pNext);
    return pNode->data;
  }
  const TYPE& GetNext(POSITION& rPosition) const {
    CNode* pNode = FromPosition(rPosition);
    rPosition = ToPosition(pNode->pNext);
    return pNode->data;
  }
  TYPE& GetPrev(POSITION& rPosition) {
    CNode* pNode = FromPosition(rPosition);
    rPosition = ToPosition(pNode->pPrev);
    return pNode->data;
  }
  const TYPE& GetPrev(POSITION& rPosition) const {
    CNode* pNode = FromPosition(rPosition);
    rPosition = ToPosition(pNode->pPrev);
    return pNode->data;
  }
  TYPE& GetAt(POSITION position) { return FromPosition(position)->data; }
  const TYPE& GetAt(POSITION position) const { return FromPosition(position)->data; }
  void SetAt(POSITION pos, ARG_TYPE newElement) { FromPosition(pos)->data = newElement; }
  // The position must come from this list, which is not checked, and is invalid afterwards.
  void RemoveAt(POSITION position) { Unlink(FromPosition(position)); }

  // Inserts before (after) position; a NULL position inserts at the head (tail).
  POSITION InsertBefore(POSITION position, ARG_TYPE newElement) {
    // A NULL position in an empty list leaves both neighbours null, and Link then makes the new
    // node head and tail at once.
    CNode* pNext = position ? FromPosition(position) : m_pNodeHead;
    CNode* pPrev = pNext ? pNext->pPrev : m_pNodeTail;
    return Link(pPrev, pNext, newElement);
  }
  POSITION InsertAfter(POSITION position, ARG_TYPE newElement) {
    CNode* pPrev = position ? FromPosition(position) : m_pNodeTail;
    CNode* pNext = pPrev ? pPrev->pNext : m_pNodeHead;
    return Link(pPrev, pNext, newElement);
  }

  // The first element equal to searchValue after startAfter (from the head when NULL).
  POSITION Find(ARG_TYPE searchValue, POSITION startAfter = nullptr) const {
    // The search begins behind startAfter, so passing the last hit back in finds the next one.
    CNode* pNode = startAfter ? FromPosition(startAfter)->pNext : m_pNodeHead;
    for (; pNode != nullptr; pNode = pNode->pNext) {
      if (pNode->data == searchValue) return ToPosition(pNode);
    }
    return nullptr;
  }
  // The place of element nIndex (0 is the head); NULL when out of range.
  POSITION FindIndex(INT_PTR nIndex) const {
    // This range check lets the walk below follow links without testing for null; index 2 follows
    // two links from the head.
    if (nIndex < 0 || nIndex >= m_nCount) return nullptr;
    CNode* pNode = m_pNodeHead;
    while (nIndex-- > 0) pNode = pNode->pNext;
    return ToPosition(pNode);
  }

  // The class library's form: the count as WriteCount/ReadCount, then the elements in order
  // (SerializeElements). Loading appends; a count larger than the data left raises
  // CArchiveException endOfFile before anything is added.
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar.WriteCount(static_cast<DWORD_PTR>(m_nCount));
      // Elements go out one by one because the nodes are not contiguous in memory.
      for (CNode* pNode = m_pNodeHead; pNode != nullptr; pNode = pNode->pNext) SerializeElements(ar, &pNode->data, 1);
    } else {
      const DWORD_PTR nCount = ar.ReadCount();
      AfxEnsureElementsRemaining<TYPE>(ar, nCount);
      for (DWORD_PTR i = 0; i < nCount; ++i) {
        // The braces give numbers and pointers a zero value before loading. If a later element
        // raises an exception, those already added stay in the list.
        TYPE newData{};
        SerializeElements(ar, &newData, 1);
        AddTail(newData);
      }
    }
  }

protected:
  static POSITION ToPosition(CNode* pNode) { return reinterpret_cast<POSITION>(pNode); }
  static CNode* FromPosition(POSITION position) {
    // BEFORE_START_POSITION is a marker rather than a node address, so it must be refused before
    // the cast.
    if (position == nullptr || position == BEFORE_START_POSITION) AfxThrowInvalidArgException();
    return reinterpret_cast<CNode*>(position);
  }
  // Turns an access to the head or tail of an empty list into an exception instead of a null
  // dereference.
  static CNode* Existing(CNode* pNode) {
    if (pNode == nullptr) AfxThrowInvalidArgException();
    return pNode;
  }
  POSITION Link(CNode* pPrev, CNode* pNext, ARG_TYPE newElement) {
    // The node is complete before any link changes, so a failed allocation or element copy leaves
    // the list as it was. Below, a missing neighbour means that the head or tail pointer is set
    // instead.
    CNode* pNode = new CNode{pNext, pPrev, TYPE(newElement)};
    (pPrev ? pPrev->pNext : m_pNodeHead) = pNode;
    (pNext ? pNext->pPrev : m_pNodeTail) = pNode;
    ++m_nCount;
    return ToPosition(pNode);
  }
  // Joins the two neighbours, or moves the head or tail when one is missing. The delete comes
  // last, since the links are read from the node itself.
  void Unlink(CNode* pNode) {
    (pNode->pPrev ? pNode->pPrev->pNext : m_pNodeHead) = pNode->pNext;
    (pNode->pNext ? pNode->pNext->pPrev : m_pNodeTail) = pNode->pPrev;
    --m_nCount;
    delete pNode;
  }

  // Head and tail are both null exactly when the count is zero.
  CNode* m_pNodeHead = nullptr;
  CNode* m_pNodeTail = nullptr;
  INT_PTR m_nCount = 0;
};

class FRAMEWORK_API CPtrList : public CList<void*, void*> {
  DECLARE_DYNAMIC(CPtrList)
public:
  void Serialize(CArchive& ar) override;  // pointers are not archived: CNotSupportedException
  explicit CPtrList(INT_PTR nBlockSize = 10) : CList<void*, void*>(nBlockSize) {}
};

// Holds the object pointers without owning them: whoever empties or destroys the list must delete
// the objects separately if they are to go.
class FRAMEWORK_API CObList : public CList<CObject*, CObject*> {
  DECLARE_DYNAMIC(CObList)
public:
  void Serialize(CArchive& ar) override;  // object archiving is not built yet: CNotSupportedException
  explicit CObList(INT_PTR nBlockSize = 10) : CList<CObject*, CObject*>(nBlockSize) {}
};

// Adds no data, only casts, so BASE_CLASS still does the work. TYPE must be a pointer type to
// which the stored pointer can be cast; nothing checks at run time that an element really is of
// that type.
template <class BASE_CLASS, class TYPE>
class CTypedPtrList : public BASE_CLASS {
public:
  explicit CTypedPtrList(INT_PTR nBlockSize = 10) : BASE_CLASS(nBlockSize) {}

  // Returns the stored slot itself, so assigning to the result replaces the element. The cast does
  // not adjust the address: over CObList, the CObject part must lie at the start of TYPE's class.
  TYPE& GetHead() { return reinterpret_cast<TYPE&>(BASE_CLASS::GetHead()); }
  // The const form returns a copy of the pointer, converted by value.
  TYPE GetHead() const { return static_cast<TYPE>(BASE_CLASS::GetHead()); }
  TYPE& GetTail() { return reinterpret_cast<TYPE&>(BASE_CLASS::GetTail()); }
  TYPE GetTail() const { return static_cast<TYPE>(BASE_CLASS::GetTail()); }
  TYPE RemoveHead() { return static_cast<TYPE>(BASE_CLASS::RemoveHead()); }
  TYPE RemoveTail() { return static_cast<TYPE>(BASE_CLASS::RemoveTail()); }
  TYPE& GetNext(POSITION& rPosition) { return reinterpret_cast<TYPE&>(BASE_CLASS::GetNext(rPosition)); }
  TYPE GetNext(POSITION& rPosition) const { return static_cast<TYPE>(BASE_CLASS::GetNext(rPosition)); }
  TYPE& GetPrev(POSITION& rPosition) { return reinterpret_cast<TYPE&>(BASE_CLASS::GetPrev(rPosition)); }
  TYPE GetPrev(POSITION& rPosition) const { return static_cast<TYPE>(BASE_CLASS::GetPrev(rPosition)); }
  TYPE& GetAt(POSITION position) { return reinterpret_cast<TYPE&>(BASE_CLASS::GetAt(position)); }
  TYPE GetAt(POSITION position) const { return static_cast<TYPE>(BASE_CLASS::GetAt(position)); }
  void SetAt(POSITION pos, TYPE newElement) { BASE_CLASS::SetAt(pos, newElement); }
  POSITION AddHead(TYPE newElement) { return BASE_CLASS::AddHead(newElement); }
  POSITION AddTail(TYPE newElement) { return BASE_CLASS::AddTail(newElement); }
  // Declared again because the AddHead above hides the base class's overloads.
  void AddHead(CTypedPtrList* pNewList) { BASE_CLASS::AddHead(pNewList); }
  void AddTail(CTypedPtrList* pNewList) { BASE_CLASS::AddTail(pNewList); }
  POSITION InsertBefore(POSITION position, TYPE newElement) { return BASE_CLASS::InsertBefore(position, newElement); }
  POSITION InsertAfter(POSITION position, TYPE newElement) { return BASE_CLASS::InsertAfter(position, newElement); }
  // Compares addresses, not the objects pointed to.
  POSITION Find(TYPE searchValue, POSITION startAfter = nullptr) const { return BASE_CLASS::Find(searchValue, startAfter); }
};
