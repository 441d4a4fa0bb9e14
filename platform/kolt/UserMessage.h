// The component's own words for the failures users meet: a sentence in the
// user's language (Traditional Chinese, as the rest of the system) that
// names the column, constraint or object concerned, followed by the
// engine's own text as the detail, so that nothing the engine said is lost.
#pragma once

#include <string>

#include "kolt/Status.h"

namespace kolt {

// The text of an error object: the component's sentence and, after a blank
// line, "詳細資料：" with the detail. Failures without a sentence of their
// own show the detail alone (component codes: their message alone).
std::string userMessage(const Status& st);

// The detail of a failure: "SQLCODE -302，SQLSTATE 22001：" (with the
// component's code when it has one) and the message, which the component
// writes in the user's language and an engine in its own.
std::string detailOf(const Status& st);

// The text as one sentence or more, ending with a full stop: the engines'
// texts often end without one, and a sentence appended to them would run on.
std::string sentenceEnd(std::string text);

// A name the engine wrote, as the system spells it: PostgreSQL's lower-case
// folding of a plain name is undone ("lastname" -> "LASTNAME"); a name with
// other characters stays as written. Quotes around it are removed.
std::string systemName(std::string name);

}  // namespace kolt
