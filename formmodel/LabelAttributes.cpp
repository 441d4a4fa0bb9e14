// Run-time class record of the label record.
#include "formmodel/LabelAttributes.h"

IMPLEMENT_SERIAL(CLabelAttributes, CCtrlAttributes, VERSIONABLE_SCHEMA | 0)
