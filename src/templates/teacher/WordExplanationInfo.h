#pragma once
// WordExplanationInfo: the model of one word card: the word, its phonetic and explanation, the
// example sentence and its translation, the picture and sound ids, and how the card lays itself
// out (picture fit, font, sizes). The text setters store "" for a missing or null value.

#include <string>

#include "base/Value.h"
#include "gfx/Geometry.h"
#include "src/Common/tools/StringTools.h"

class WordExplanationInfo {
  public:
    const std::string& word() const { return word_; }
    void setWord(const base::Value& v) { word_ = textOf(v); }
    const std::string& phonetic() const { return phonetic_; }
    void setPhonetic(const base::Value& v) { phonetic_ = textOf(v); }
    const std::string& explanation() const { return explanation_; }
    void setExplanation(const base::Value& v) { explanation_ = textOf(v); }
    // The sentence as plain text: the course's emphasis markup ("<b>apple</b>") is left out, for
    // the cards that draw plain text and for the taught-word record.
    const std::string& sentence() const { return sentence_; }
    // The sentence as the course wrote it, for the card that renders it as HTML: the emphasis
    // shows as emphasis there.
    const std::string& sentenceMarkup() const { return sentenceMarkup_; }
    void setSentence(const base::Value& v) {
        sentenceMarkup_ = textOf(v);
        sentence_ = StringTools::filtHtmlTag(sentenceMarkup_);
        hasSentence_ = true;
    }
    // False until a sentence is set: a card with no sentence at all, which the single-word card
    // tells from an empty one.
    bool hasSentence() const { return hasSentence_; }
    const std::string& sentenceExplanation() const { return sentenceExplanation_; }
    void setSentenceExplanation(const base::Value& v) { sentenceExplanation_ = textOf(v); }

    // Resource ids; empty when the entry has none.
    std::string imageId;
    std::string soundId;
    std::string sentenceSoundId;
    // 0 own size, 1 fixed height, 2 fixed width, 3 inside imageAutoFitSize, 4 covering it and
    // cropped; any other value: no picture.
    int imageAutoFitType = 0;
    gfx::Size imageAutoFitSize;
    double imageFixHeight = 0;
    double imageFixWidth = 0;
    double fontSize = 0;
    std::string fontName;
    std::string htmlFontColor;
    // The card's size; width 0 means the picture's width.
    double viewWidth = 0;
    double viewHeight = 0;
    // 0 or more: the picture's top from the card's top; below 0: its bottom from the card's bottom.
    double imageOffsetY = 0;
    bool hasAnimation = true;
    double textHeight = 300;
    double transitionViewAdjustSpan = 0;
    bool isInitAsThumbnail = false;
    // Further example sentences: dictionaries with "sentence" and "sentenceVoice".
    base::Value sentenceList;

  private:
    static std::string textOf(const base::Value& v) {
        if (auto s = v.asString()) return std::string(*s);
        return v.isNilOrNull() ? std::string() : v.stringValue();
    }
    std::string word_;
    std::string phonetic_;
    std::string explanation_;
    std::string sentence_;
    std::string sentenceMarkup_;
    bool hasSentence_ = false;
    std::string sentenceExplanation_;
};
