#pragma once
// LearnWordStringHelper: turns the text of a word card ("definition": a word, a word split into
// syllables or with hyphens, a phrase or a short sentence, usually followed by its Chinese meaning
// and sometimes carrying a bracketed note) into the units of the spelling exercise and the answer
// shown when the exercise is complete. The English part is kept and cut into letters (one word),
// syllables or hyphen parts (a marked word without a Chinese part) or words (a phrase or
// sentence). Positions count UTF-16 code units, as the word card's text fields do. One helper
// serves one spelling exercise.

#include <string>
#include <vector>

class LearnWordStringHelper {
  public:
    // Cuts `text` into units, in answer order; sets rightAnswer, isPhrase and isPureWords.
    std::vector<std::string> splitWordString(const std::string& text);

    // A copy without the first bracketed note (with the space before it, when there is one).
    static std::string deleteBrackets(const std::string& text);
    // The text without white space and line breaks at both ends.
    static std::string deleteMutableWhiteSpaceBy(const std::string& text);
    // True for one ASCII letter.
    static bool isLetter(const std::string& character);

    // The two cutting steps on the working text, in this order: the English part before a
    // Chinese part, then the plain word when no such part was found.
    void actionByPhrase(const std::string& working);
    void actionByWord(const std::string& working);

    const std::string& rightAnswer() const { return rightAnswer_; }
    void setRightAnswer(std::string v) { rightAnswer_ = std::move(v); }
    bool isPhrase() const { return isPhrase_; }
    bool isPureWords() const { return isPureWords_; }
    const std::vector<std::string>& array() const { return array_; }
    const std::string& newRightAnswerWithSymbol() const { return newRightAnswerWithSymbol_; }
    const std::string& mString() const { return mString_; }

  private:
    std::string rightAnswer_;
    bool isPhrase_ = false;
    bool isPureWords_ = false;
    std::vector<std::string> array_;
    std::string newRightAnswerWithSymbol_;
    std::string mString_;
};
