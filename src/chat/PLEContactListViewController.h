#pragma once
// PLEContactListViewController: the contact list of the chat screens, read from the friends
// cache: an optional customer-service section on top, the teachers, then one section per index
// letter (A-Z, #) by the first letter of the pinyin of each display name. A letter index at the
// right edge, a search bar finding contacts by pinyin (names only when no pinyin matches), a pull
// that fetches the friends list again, and a footer with the number of contacts. Each contact is
// listed once in a search result, however many of its texts match.
//
// It is shown through its variants (PLETeacherContactListViewController, the teacher's contact
// book, and FriendsListViewController, the question's recipient list), which decide the title,
// the bar buttons, the search bar and what a selection does.
//
// PLEContactCellView: a row: the round avatar and the name.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Value.h"
#include "src/chat/PLEContactUser.h"
#include "src/chat/UserChatManager.h"
#include "ui/SearchBar.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/ViewController.h"

namespace gfx {
class Image;
}
namespace ui {
class ImageView;
class Label;
class RefreshControl;
}  // namespace ui
class PLEUISearchBar;

class PLEContactCellView : public ui::TableViewCell {
  public:
    explicit PLEContactCellView(std::string reuseIdentifier)
        : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {}
    std::string className() const override { return "PLEContactCellView"; }

    std::optional<ui::IndexPath> indexPath;
    std::string text, detailText, imageUrl;
    std::shared_ptr<const gfx::Image> placeholder;

    void layoutSubviews() override;
};

class PLEContactListViewController : public ui::ViewController,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate,
                                     public ui::SearchBarDelegate,
                                     public UserChatManagerDelegate {
  public:
    using ContactPtr = std::shared_ptr<PLEContactUser>;
    using Section = std::vector<ContactPtr>;
    static constexpr const char* kNotFoundText = "抱歉，搜索无此人";

    std::string className() const override { return "PLEContactListViewController"; }
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void initUserData();
    void reloadAllContactData();
    ContactPtr getUserWithCellIndexPath(const ui::IndexPath& indexPath) const;
    void getFriendsListFromServer();
    void didGetFriendsList_list(bool success, const base::Value& list) override;
    void hideKeyBoard();
    void searchContactBySearchText(const std::string& text);
    std::vector<Section> sortDataWithArray(const Section& contacts);
    static Section sortTeachersWithArray(const std::vector<Section>& sections);
    void slimeRefreshStartRefresh();

    const base::Value& dataArray() const { return dataArray_; }
    void setDataArray(base::Value list) { dataArray_ = std::move(list); }
    const Section& teachers() const { return teachers_; }
    const std::vector<Section>& letterSections() const { return letterSections_; }
    const std::vector<std::string>& sectionTitles() const { return sectionTitles_; }
    const Section& searchList() const { return searchList_; }
    bool isSeachBarActive() const { return isSeachBarActive_; }
    bool isCustomerServiceEnable() const { return isCustomerServiceEnable_; }
    bool isShowSearchBar() const { return isShowSearchBar_; }
    void setIsShowSearchBar(bool on) { isShowSearchBar_ = on; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<PLEUISearchBar>& searchBar() const { return searchBar_; }
    const std::shared_ptr<ui::Label>& contactNumView() const { return contactNumView_; }
    const std::shared_ptr<ui::Label>& seachEmptyLable() const { return seachEmptyLable_; }

    // Table.
    std::size_t numberOfSectionsInTableView(ui::TableView&) override;
    std::size_t tableView_numberOfRowsInSection(ui::TableView&, std::size_t section) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForRowAtIndexPath(ui::TableView&,
                                                            const ui::IndexPath&) override;
    std::optional<double> tableView_heightForHeaderInSection(ui::TableView&,
                                                             std::size_t section) override;
    std::shared_ptr<ui::View> tableView_viewForHeaderInSection(ui::TableView&,
                                                               std::size_t section) override;
    std::optional<std::vector<std::string>> sectionIndexTitlesForTableView(ui::TableView&) override;
    std::optional<std::size_t> tableView_sectionForSectionIndexTitle_atIndex(
        ui::TableView& tableView, const std::string& title, std::size_t index) override;
    void scrollViewDidScroll(ui::ScrollView&) override;

    // Search bar.
    void searchBarTextDidBeginEditing(ui::SearchBar&) override;
    void searchBar_textDidChange(ui::SearchBar&, const std::string& text) override;
    void searchBarSearchButtonClicked(ui::SearchBar&) override;
    void searchBarCancelButtonClicked(ui::SearchBar&) override;

  protected:
    // The variants' reuse identifier.
    virtual std::string cellIdentifier() const { return "PLEContactCell"; }
    // The section of the teachers (1 with customer service on, else 0).
    std::size_t teacherSection() const { return isCustomerServiceEnable_ ? 1 : 0; }
    void setFooterCount();
    void showNotFound();

    bool isShowSearchBar_ = true;
    base::Value dataArray_;
    Section teachers_;
    std::vector<Section> letterSections_;
    std::vector<std::string> sectionTitles_;
    std::vector<std::string> pinyinList_, nameList_;
    Section searchList_;
    bool isSeachBarActive_ = false;
    bool isCustomerServiceEnable_ = false;
    std::vector<PLECustomerUser> customerUsers_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<PLEUISearchBar> searchBar_;
    std::shared_ptr<ui::ImageView> seachEmptyView_;
    std::shared_ptr<ui::Label> seachEmptyLable_;
    std::shared_ptr<ui::Label> contactNumView_;
    std::shared_ptr<ui::RefreshControl> refreshControl_;
    bool isDelegateOfChatManager_ = false;
};
