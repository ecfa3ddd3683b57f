// Builds the data objects of a document from a token stream.
#pragma once

#include "binary_tokenizer.h"
#include "budget.h"
#include "text_tokenizer.h"

#include <xfile/reader.h>

namespace xfile::detail {

// Reads template declarations and data objects up to the end of the tokens,
// appending them to `document` and charging what they take to `budget`.
// References are left unresolved.
Status ParseObjects(TextTokenizer& tokens, const ReadLimits& limits, Budget& budget, Document& document);
Status ParseObjects(BinaryTokenizer& tokens, const ReadLimits& limits, Budget& budget, Document& document);

// Points every reference in the document at the object it names: by name
// when it gives one, else by class id. A reference to nothing is an error.
Status ResolveReferences(Document& document);

}  // namespace xfile::detail
