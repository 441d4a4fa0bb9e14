// Run-time class record of the abstract attribute record.
#include "formmodel/CtrlAttributes.h"

IMPLEMENT_DYNAMIC(CCtrlAttributes, CObject)
