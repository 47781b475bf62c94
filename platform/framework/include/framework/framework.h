#pragma once
// Framework.dll: our own class framework, standing in for the Windows class library that the
// application half is written against. One include for all of it.

#include "framework/Api.h"
#include "framework/Object.h"
#include "framework/Exception.h"
#include "framework/String.h"
#include "framework/File.h"
#include "framework/MemFile.h"
#include "framework/Archive.h"
#include "framework/Geometry.h"
#include "framework/Array.h"
#include "framework/StringArray.h"
#include "framework/List.h"
#include "framework/ModuleState.h"
#include "framework/Person.h"
#include "framework/GdiObject.h"
#include "framework/Dc.h"
#include "framework/Menu.h"
#include "framework/CmdTarget.h"
#include "framework/CmdUI.h"
#include "framework/Wnd.h"
#include "framework/FrameWnd.h"
