// Run-time class record of the list-box record.
#include "formmodel/ListBoxAttributes.h"

IMPLEMENT_SERIAL(CListBoxAttributes, CComboBoxAttributes, VERSIONABLE_SCHEMA | 0)
