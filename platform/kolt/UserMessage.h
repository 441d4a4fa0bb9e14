// The component's own words for the failures users meet: a sentence in the
// user's language (Traditional Chinese, as the rest of the system) that
// names the column, constraint or object concerned, followed by the
// engine's own text as the detail, so that nothing the engine said is lost.
#pragma once

#include <string>

#include "kolt/Status.h"

namespace kolt {

// The text of an error object: the component's sentence and, after a blank
// line, "詳細資料：" with the SQLCODE, SQLSTATE and the engine's message.
// Failures without a sentence of their own keep the readable form of
// describe() (component codes: their message as it is).
std::string userMessage(const Status& st);

// A name the engine wrote, as the system spells it: PostgreSQL's lower-case
// folding of a plain name is undone ("lastname" -> "LASTNAME"); a name with
// other characters stays as written. Quotes around it are removed.
std::string systemName(std::string name);

}  // namespace kolt
