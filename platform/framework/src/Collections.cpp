// Run-time class information of the non-template collections.
#include "framework/Array.h"
#include "framework/List.h"
#include "framework/StringArray.h"

// Supplies the run-time class information of the pointer, object and string collections.
// Serializing one of the pointer or object collections throws a not-supported exception, so no
// archive data is read or written.
IMPLEMENT_DYNAMIC(CPtrArray, CObject)
IMPLEMENT_DYNAMIC(CObArray, CObject)
IMPLEMENT_DYNAMIC(CStringArray, CObject)
IMPLEMENT_DYNAMIC(CPtrList, CObject)
IMPLEMENT_DYNAMIC(CObList, CObject)

void CPtrArray::Serialize(CArchive&) { AfxThrowNotSupportedException(); }
void CObArray::Serialize(CArchive&) { AfxThrowNotSupportedException(); }
void CPtrList::Serialize(CArchive&) { AfxThrowNotSupportedException(); }
void CObList::Serialize(CArchive&) { AfxThrowNotSupportedException(); }
