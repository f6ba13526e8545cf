#pragma once
// PageSummaryInfo: one line of a page summary: where a page sits in the page index space and the
// short text that stands for it.

#include <cstdint>
#include <string>
#include <utility>

class PageSummaryInfo {
  public:
    std::int32_t pageIndex() const { return pageIndex_; }
    void setPageIndex(std::int32_t v) { pageIndex_ = v; }
    const std::string& summary() const { return summary_; }
    void setSummary(std::string v) { summary_ = std::move(v); }

  private:
    std::int32_t pageIndex_ = 0;
    std::string summary_;
};
