#pragma once
// StudentBaseTestTemplateView: the base of the student's test templates. So far it reports each
// answer as an app event: who answered, in which course, what, with which result, how many whole
// seconds after the page was entered, the template's kind of answer, and the item (or else the
// page's "checksum") answered.

#include <cstdint>
#include <optional>
#include <string>

#include "base/Value.h"
#include "ui/View.h"

class StudentBaseTestTemplateView : public ui::View {
  public:
    std::string className() const override { return "StudentBaseTestTemplateView"; }

    // The page record the template shows; entering it starts the answer clock.
    void setPageInfo(base::Value page);
    const base::Value& pageInfo() const { return pageInfo_; }
    // The item being answered, when the page has items.
    const std::optional<std::string>& itemId() const { return itemId_; }
    void setItemId(std::optional<std::string> v) { itemId_ = std::move(v); }
    // The kind of answer the template takes; -1 when it has none to tell.
    std::int64_t answerContentType() const { return answerContentType_; }
    void setAnswerContentType(std::int64_t v) { answerContentType_ = v; }
    double pageEnterTime() const { return pageEnterTime_; }

    void reportAnswer_result(const std::optional<std::string>& answer, std::int64_t result);

  private:
    base::Value pageInfo_;
    std::optional<std::string> itemId_;
    std::int64_t answerContentType_ = -1;
    double pageEnterTime_ = 0;
};
