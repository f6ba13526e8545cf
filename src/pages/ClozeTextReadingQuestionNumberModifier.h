#pragma once
// ClozeTextReadingQuestionNumberModifier: numbers a cloze page's questions from 1 and rewrites
// the passage's blanks "___(n)" to match, before anything is shown. Course data keeps the
// numbers of the exam the questions came from (21, 22, ...); the page shows 1, 2, ...

namespace base {
class Value;
}

class ClozeTextReadingQuestionNumberModifier {
  public:
    ClozeTextReadingQuestionNumberModifier() = delete;

    // A new record: "questions" keeps its dictionaries that have a "sequence", each copy numbered
    // "1", "2", ... in order; in "text" (and "new_text", which some pages show instead) every
    // "___(old)" becomes "___(new)" of the first question that had that old number. A record
    // without "questions" comes back as it is.
    static base::Value modifyOriginalDictionary(const base::Value& record);
};
