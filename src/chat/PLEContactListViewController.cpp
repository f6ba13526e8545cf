/*
 * Shows the user's friends in a table: customer-service accounts first when that service is
 * enabled, then teachers, then one section per index letter. Appearing on screen and a friends
 * answer from the server take the same path: the local cache is read into dataArray_, initUserData
 * rebuilds the section lists and the search lists from it, and the table is reloaded.
 * isSeachBarActive_ switches the table methods between these sections and a single section with
 * searchList_. The methods that take a section number share one numbering, in which letter i is
 * section teacherSection() + 1 + i, so they have to change together.
 */
#include "src/chat/PLEContactListViewController.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "base/Strings.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "gfx/Layer.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/PLEUISearchBar.h"
#include "src/Common/widgets/UIImageView_WebCache.h"
#include "src/chat/ChineseToPinyin.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/RefreshControl.h"

namespace {

gfx::Color contactGrey(double v) {
    return gfx::Color(v / 255.0, v / 255.0, v / 255.0);
}

// By device: tablet, 5.5-inch, 4.7-inch, other phones.
double contactBySize(double pad, double p55, double p47, double other) {
    if (DeviceTools::isPad()) return pad;
    if (DeviceTools::is5p5InchPhone()) return p55;
    if (DeviceTools::is4p7InchPhone()) return p47;
    return other;
}

// A name without a pinyin form gives "", which leaves the contact without a first letter and out
// of reach of a pinyin search.
std::string contactPinyin(const PLEContactUser& contact) {
    return ChineseToPinyin::pinyinFromChineseString_withSeperater_synchronize(
               PLEContactUser::getValidNameWithUser(contact), false)
        .value_or("");
}

// The upper-case first character of the pinyin ("" without one).
std::string contactFirstLetter(const PLEContactUser& contact) {
    const std::string pinyin = contactPinyin(contact);
    if (pinyin.empty()) return "";
    return base::uppercased(pinyin.substr(0, 1));
}

// Ignores case. An empty prefix would match every text, which is why searchBar_textDidChange turns
// blank input away first.
bool contactBeginsWith(const std::string& text, const std::string& prefix) {
    return base::lowercased(text).rfind(base::lowercased(prefix), 0) == 0;
}

// Leaves out texts that begin with the part, so no text satisfies both this and contactBeginsWith.
// For "an", "lian" matches here, while "anan" belongs to the other test although "an" occurs in it
// twice.
bool contactContainsLater(const std::string& text, const std::string& part) {
    const std::string lower = base::lowercased(text), needle = base::lowercased(part);
    return lower.find(needle) != std::string::npos && lower.rfind(needle, 0) != 0;
}

// Null when the subpath resolves to no path.
std::shared_ptr<const gfx::Image> contactUpdatableImage(const std::string& subpath) {
    const auto path = PathTools::getUpdatableResourcePathBySubpath(subpath);
    return path ? gfx::Image::fromFile(*path) : nullptr;
}

}  // namespace

// --- Cell -----------------------------------------------------------------------------------

void PLEContactCellView::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    if (placeholder) {
        imageView()->setImage(placeholder);
    } else {
        // An address beginning with "figure" is a picture among the updatable resources; any other
        // non-empty address is loaded from the web, with the default figure in its place until
        // then.
        auto figure = contactUpdatableImage("figure/default.png");
        if (imageUrl.empty())
            imageView()->setImage(figure);
        else if (imageUrl.rfind("figure", 0) == 0)
            imageView()->setImage(contactUpdatableImage(imageUrl));
        else
            UIImageView_WebCache::setImageWithURL_placeholderImage(imageView(), imageUrl, figure);
    }
    const double left = contactBySize(20, 28, 21.0366, 17.934);
    const double size = contactBySize(60, 45, 44.3394, 37.8);
    const double h = bounds().height();
    imageView()->setFrame(gfx::Rect{left, (h - size) / 2, size, size});
    // Half the side as the radius turns the square avatar into a circle, and clipping cuts the
    // picture to it.
    imageView()->layer()->setCornerRadius(size / 2);
    imageView()->setClipsToBounds(true);
    const double afterAvatar = left + size;
    if (detailText.empty()) {
        // On a tablet the avatar ends at 20 + 60 = 80, so the name starts at x = 95 and runs to 10
        // points before the right edge.
        const double x = afterAvatar + contactBySize(15, 27, 17.595, 15);
        textLabel()->setFrame(gfx::Rect{x, (h - 45) / 2, bounds().width() - 10 - x, 45});
        textLabel()->setTextAlignment(gfx::TextAlignment::Left);
        textLabel()->setAdjustsFontSizeToFitWidth(true);
        textLabel()->setBackgroundColor(gfx::Color::clear());
        textLabel()->setText(text);
    } else {
        const double x = afterAvatar + 15;
        // Two stacked lines: on phones the name takes y 5 to 27 and the detail 27 to 45, which
        // fits the smallest row height of 49.5.
        const double top = DeviceTools::isPad() ? 20 : 5;
        textLabel()->setFrame(gfx::Rect{x, top, bounds().width() - x, 22});
        textLabel()->setFont(DeviceTools::isPad() ? gfx::Font::systemFont(24)
                                                  : gfx::Font::fontWithName(
                                                        PLECommonTools::getPingFangFontNameByName(
                                                            "PingFangSC-Light"),
                                                        contactBySize(16, 17, 18.768, 16)));
        textLabel()->setText(text);
        // A cell may have no detail label, depending on its style; the name is already set by
        // then.
        if (!detailTextLabel()) return;
        detailTextLabel()->setFrame(
            gfx::Rect{x, top + 22, bounds().width() - x, DeviceTools::isPad() ? 30.0 : 18.0});
        detailTextLabel()->setFont(gfx::Font::systemFont(DeviceTools::isPad() ? 16 : 11));
        detailTextLabel()->setAdjustsFontSizeToFitWidth(true);
        detailTextLabel()->setText(detailText);
    }
}

// --- Screen ---------------------------------------------------------------------------------

void PLEContactListViewController::viewDidLoad() {
    const auto self = sharedAs<PLEContactListViewController>();
    setEdgesForExtendedLayout(ui::RectEdges::None);
    navigationItem()->setHidesBackButton(true);
    if (auto nav = navigationController()) {
        gfx::TextAttributes title;
        title.foregroundColor = gfx::Color::black();
        title.font = gfx::Font::systemFont(contactBySize(22, 16, 16.422, 14));
        nav->navigationBar()->setTitleTextAttributes(title);
    }
    const gfx::Rect bounds = view()->bounds();
    // Stays 0 without a search bar, so the table then takes the whole view.
    double top = 0;
    if (isShowSearchBar_) {
        const double height = DeviceTools::is5p5InchPhone()   ? 61.3
                              : DeviceTools::is4p7InchPhone() ? 51.612
                                                              : 44;
        searchBar_ = PLEUISearchBar::create(gfx::Rect{0, 0, bounds.width(), height});
        searchBar_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth);
        if (DeviceTools::is5p5InchPhone()) searchBar_->setTextFieldHeight(36);
        searchBar_->setPlaceholder("快速搜索好友");
        searchBar_->setTintColor(gfx::Color(244 / 255.0, 188 / 255.0, 0));
        searchBar_->setBackgroundColor(contactGrey(237));
        searchBar_->setLeftViewStyle(0);
        searchBar_->setDelegate(std::static_pointer_cast<ui::SearchBarDelegate>(self));
        view()->addSubview(searchBar_);
        top = height;

        const bool pad = DeviceTools::isPad();
        const double side = pad ? 94 : 62;
        // The not-found picture and text start transparent, and showNotFound reveals them. On a
        // phone 375 points wide the picture is at x = (375 - 62) / 2 = 156.5 and y = 110, and the
        // text starts at 110 + 62 + 10 = 182. They are added before the table, so the table lies
        // above them.
        seachEmptyView_ = ui::ImageView::create(gfx::Image::imageNamed(
            pad ? "contact_searched404_forPad.png" : "contact_searched404_foriPhone.png"));
        seachEmptyView_->setFrame(
            gfx::Rect{(bounds.width() - side) / 2, pad ? 150.0 : 110.0, side, side});
        seachEmptyView_->setAutoresizingMask(ui::Autoresizing::FlexibleLeftMargin |
                                             ui::Autoresizing::FlexibleRightMargin);
        seachEmptyView_->setAlpha(0);
        seachEmptyLable_ = ui::Label::create(
            gfx::Rect{(bounds.width() - 200) / 2, seachEmptyView_->frame().maxY() + (pad ? 24 : 10),
                      200, 50});
        seachEmptyLable_->setAutoresizingMask(ui::Autoresizing::FlexibleLeftMargin |
                                              ui::Autoresizing::FlexibleRightMargin);
        seachEmptyLable_->setText(kNotFoundText);
        seachEmptyLable_->setFont(gfx::Font::fontWithName("Heiti SC", pad ? 24 : 14.5));
        seachEmptyLable_->setTextColor(contactGrey(204));
        seachEmptyLable_->setTextAlignment(gfx::TextAlignment::Center);
        seachEmptyLable_->setAdjustsFontSizeToFitWidth(true);
        seachEmptyLable_->setAlpha(0);
        view()->addSubview(seachEmptyView_);
        view()->addSubview(seachEmptyLable_);
    }
    tableView_ = ui::TableView::create(gfx::Rect{0, top, bounds.width(), bounds.height() - top},
                                       ui::TableViewStyle::Plain);
    tableView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth |
                                    ui::Autoresizing::FlexibleHeight);
    tableView_->setDecelerationRate(0.9);
    tableView_->setSeparatorInset(gfx::EdgeInsets{});
    tableView_->setSectionIndexBackgroundColor(gfx::Color::clear());
    tableView_->setSectionIndexColor(gfx::Color(242 / 255.0, 186 / 255.0, 0));
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    // The footer scrolls with the rows. Its text comes from setFooterCount, which depends on
    // dataArray_ and runs when the screen appears.
    contactNumView_ = ui::Label::create(gfx::Rect{0, 0, bounds.width(), 30});
    contactNumView_->setFont(gfx::Font::systemFont(16));
    contactNumView_->setTextColor(gfx::Color::lightGray());
    contactNumView_->setTextAlignment(gfx::TextAlignment::Center);
    contactNumView_->setAdjustsFontSizeToFitWidth(true);
    tableView_->setTableFooterView(contactNumView_);
    view()->addSubview(tableView_);
    refreshControl_ = ui::RefreshControl::create();
    refreshControl_->attachToScrollView(tableView_);
    refreshControl_->addTarget_action_forControlEvents(
        self, &PLEContactListViewController::slimeRefreshStartRefresh,
        ui::ControlEvent::ValueChanged);
}

void PLEContactListViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // The cache is read first because the rebuild and the footer count both use dataArray_, and
    // the reload comes after the rebuild so the table does not ask about old sections.
    dataArray_ = UserChatManager::sharedInstance().getFriendsListFromLocal();
    initUserData();
    reloadAllContactData();
    setFooterCount();
}

// Counts the stored friends, not the rows: customer-service accounts are not included. Does
// nothing until viewDidLoad has made the label.
void PLEContactListViewController::setFooterCount() {
    if (contactNumView_)
        contactNumView_->setText(
            "共" + std::to_string(dataArray_.isArray() ? dataArray_.count() : 0) + "位联系人");
}

// Rebuilds everything derived from dataArray_ and leaves search mode. The lists are cleared first,
// so that repeated calls do not add the same contacts twice. Callers reload the table themselves.
void PLEContactListViewController::initUserData() {
    isSeachBarActive_ = false;
    auto& service = PLECustomerServiceManager::sharedInstance();
    isCustomerServiceEnable_ = service.serviceEnable();
    customerUsers_ = service.customerUsers().value_or(std::vector<PLECustomerUser>{});
    // The section is left out when the service is off, so its accounts are dropped as well.
    if (!isCustomerServiceEnable_) customerUsers_.clear();
    teachers_.clear();
    letterSections_.clear();
    searchList_.clear();
    sectionTitles_.clear();
    pinyinList_.clear();
    nameList_.clear();
    Section teachers, others;
    if (dataArray_.isArray())
        for (const auto& info : dataArray_.items()) {
            if (!info.isDictionary()) continue;
            // Type 1 goes to the teachers and any other type to the letter sections. Both kinds
            // enter the pinyin and name lists, so the search covers them alike.
            auto contact = PLEContactUser::initWithDictionary(info);
            (contact->type == 1 ? teachers : others).push_back(contact);
            pinyinList_.push_back(contactPinyin(*contact));
            nameList_.push_back(PLEContactUser::getValidNameWithUser(*contact));
        }
    // Teachers go through the letter sections just to be put in letter order and are then joined
    // into one list.
    teachers_ = sortTeachersWithArray(sortDataWithArray(teachers));
    letterSections_ = sortDataWithArray(others);
}

// Also sets sectionTitles_, which has to stay in step with the returned sections: the title at
// index i names the section at index i. Letters without contacts keep an empty section, so
// positions never shift.
std::vector<PLEContactListViewController::Section> PLEContactListViewController::sortDataWithArray(
    const Section& contacts) {
    sectionTitles_ = PLEIndexedCollation::sectionTitles();
    std::vector<Section> sections(sectionTitles_.size());
    for (const auto& contact : contacts) {
        // Without titles there is no section to put a contact in, and sections.size() - 1 would
        // wrap around.
        if (sections.empty()) break;
        // A position past the end goes to the last section: with 27 titles, 27 or more becomes 26.
        const std::size_t at =
            std::min(PLEIndexedCollation::sectionForString(contactFirstLetter(*contact)),
                     sections.size() - 1);
        sections[at].push_back(contact);
    }
    // Only the first letter orders a section; the cache order stays within one letter.
    for (auto& section : sections)
        std::stable_sort(section.begin(), section.end(), [](const auto& a, const auto& b) {
            return contactFirstLetter(*a) < contactFirstLetter(*b);
        });
    return sections;
}

// Does no sorting of its own; the order is that of the sections and, inside them, of their
// contacts.
PLEContactListViewController::Section PLEContactListViewController::sortTeachersWithArray(
    const std::vector<Section>& sections) {
    Section flat;
    for (const auto& section : sections) flat.insert(flat.end(), section.begin(), section.end());
    return flat;
}

// Restoring the alpha undoes showNotFound, which hides the table. The guard allows a call before
// the view is loaded.
void PLEContactListViewController::reloadAllContactData() {
    if (!tableView_) return;
    tableView_->setAlpha(1);
    tableView_->reloadData();
}

// Finds the contact behind a row, or nullptr when the row is out of range. Search mode is tested
// first, because section 0 then means the results and not customer service.
PLEContactListViewController::ContactPtr PLEContactListViewController::getUserWithCellIndexPath(
    const ui::IndexPath& indexPath) const {
    if (isSeachBarActive_)
        return indexPath.row < searchList_.size() ? searchList_[indexPath.row] : nullptr;
    if (isCustomerServiceEnable_ && indexPath.section == 0) {
        if (indexPath.row >= customerUsers_.size()) return nullptr;
        const PLECustomerUser& account = customerUsers_[indexPath.row];
        // Customer-service accounts are a different type, so a contact is built from the account
        // on each call. Two calls for the same row give different pointers.
        auto contact = std::make_shared<PLEContactUser>();
        contact->easemobUsername = account.easemob_username;
        contact->avatarImageUrl = account.figure_url;
        contact->nickName = account.nickname;
        contact->userId = account.userId;
        return contact;
    }
    if (indexPath.section == teacherSection())
        return indexPath.row < teachers_.size() ? teachers_[indexPath.row] : nullptr;
    // With teacherSection() at 1, section 4 is letter 4 - 1 - 1 = 2, the third title. The
    // subtraction is unsigned, so a section before the teachers would become a huge number and
    // fail the range check.
    const std::size_t letter = indexPath.section - teacherSection() - 1;
    if (letter >= letterSections_.size() || indexPath.row >= letterSections_[letter].size())
        return nullptr;
    return letterSections_[letter][indexPath.row];
}

void PLEContactListViewController::getFriendsListFromServer() {
    // Registers once, and before the request, so that the answer reaches didGetFriendsList_list.
    if (!isDelegateOfChatManager_) {
        UserChatManager::sharedInstance().setDelegate(
            std::static_pointer_cast<UserChatManagerDelegate>(
                sharedAs<PLEContactListViewController>()));
        isDelegateOfChatManager_ = true;
    }
    UserChatManager::sharedInstance().getFriendsList();
}

// Ignores both arguments and reads the local cache again, so after a failed request the list shows
// what is stored. The rebuild also ends a search in progress.
void PLEContactListViewController::didGetFriendsList_list(bool, const base::Value&) {
    dataArray_ = UserChatManager::sharedInstance().getFriendsListFromLocal();
    setFooterCount();
    initUserData();
    reloadAllContactData();
}

void PLEContactListViewController::slimeRefreshStartRefresh() {
    // The spinner stops at once rather than when the answer arrives; the list is redrawn later by
    // didGetFriendsList_list.
    if (refreshControl_) refreshControl_->endRefreshing();
    if (isSeachBarActive_) return;  // pulling during a search fetches nothing
    getFriendsListFromServer();
}

void PLEContactListViewController::hideKeyBoard() {
    if (!searchBar_) return;
    searchBar_->setShowsCancelButton_animated(false, true);
    searchBar_->resignFirstResponder();
}

// Changes visibility and nothing else: the search mode and the result list stay as they are. The
// two views are null when the screen was made without a search bar.
void PLEContactListViewController::showNotFound() {
    if (tableView_) tableView_->setAlpha(0);
    if (seachEmptyView_) seachEmptyView_->setAlpha(1);
    if (seachEmptyLable_) seachEmptyLable_->setAlpha(1);
}

// Matches strings first and looks up contacts second. The pinyin list is tried, then the name list
// if that found nothing, which serves text typed in Chinese. The strings found are turned into
// contacts by getUsersByNameList_userList, and the results fill searchList_.
void PLEContactListViewController::searchContactBySearchText(const std::string& text) {
    searchList_.clear();
    auto matching = [&](const std::vector<std::string>& list) {
        // Two passes rank the hits: for "an", "anna" comes before "lian" whatever their order in
        // the list.
        std::vector<std::string> found;
        for (const auto& entry : list)
            if (contactBeginsWith(entry, text)) found.push_back(entry);
        for (const auto& entry : list)
            if (contactContainsLater(entry, text)) found.push_back(entry);
        return found;
    };
    std::vector<std::string> matches = matching(pinyinList_);
    if (matches.empty()) matches = matching(nameList_);
    // One contact once: a pinyin or a name shared by several contacts matches all of them at its
    // first mention.
    std::vector<std::string> names;
    // Keeps the first mention of each string, so the ranking survives the removal of duplicates.
    std::set<std::string> seen;
    for (const auto& m : matches)
        if (seen.insert(m).second) names.push_back(m);
    // The lookup takes groups of sections. Group 0 holds the teachers, each in a section of its
    // own, and group 1 the letter sections. Customer-service accounts are in neither, so a search
    // does not find them.
    PLEContactUser::UserList lists(2);
    for (const auto& t : teachers_) lists[0].push_back({t});
    lists[1] = letterSections_;
    // Compares pointers, not names, so two people with the same name both stay in the results.
    std::set<const PLEContactUser*> listed;
    for (auto& contact : PLEContactUser::getUsersByNameList_userList(names, lists))
        if (listed.insert(contact.get()).second) searchList_.push_back(contact);
    if (!searchList_.empty()) {
        // The mode is switched on once searchList_ is filled, because the reload asks for the row
        // count and the header at once.
        isSeachBarActive_ = true;
        reloadAllContactData();
    } else {
        showNotFound();
    }
}

void PLEContactListViewController::searchBarTextDidBeginEditing(ui::SearchBar&) {
    if (!searchBar_) return;
    searchBar_->setShowsCancelButton_animated(true, true);
    searchBar_->setCancelButtonTitleWithString("取消");
}

void PLEContactListViewController::searchBar_textDidChange(ui::SearchBar&,
                                                           const std::string& text) {
    // Blank text stops here: an empty search text would count as the beginning of every entry and
    // list everybody.
    if (base::trimmed(text).empty()) {
        showNotFound();
        return;
    }
    // While searching, the table does not bounce and the total below it is hidden; the cancel
    // button reverses both.
    if (tableView_) tableView_->setBounces(false);
    if (contactNumView_) contactNumView_->setHidden(true);
    searchContactBySearchText(text);
}

// Runs the same search as typing does, after putting the keyboard away.
void PLEContactListViewController::searchBarSearchButtonClicked(ui::SearchBar& bar) {
    hideKeyBoard();
    searchBar_textDidChange(bar, bar.text());
}

void PLEContactListViewController::searchBarCancelButtonClicked(ui::SearchBar&) {
    if (searchBar_) {
        searchBar_->resignFirstResponder();
        searchBar_->setShowsCancelButton_animated(false, true);
        searchBar_->setText("");
    }
    // Cleared before the reload, so that the table asks for the full list again. The cached
    // friends are not read anew.
    isSeachBarActive_ = false;
    if (tableView_) tableView_->setBounces(true);
    if (contactNumView_) contactNumView_->setHidden(false);
    reloadAllContactData();
}

// The table reports its scrolling here, so moving the list puts the keyboard away.
void PLEContactListViewController::scrollViewDidScroll(ui::ScrollView&) {
    hideKeyBoard();
}

// With teacherSection() at 1 and 27 letters this is 1 + 1 + 27 = 29. Empty sections are counted
// too; they show no rows and no header, but they keep the numbering fixed.
std::size_t PLEContactListViewController::numberOfSectionsInTableView(ui::TableView&) {
    if (isSeachBarActive_) return 1;
    return teacherSection() + 1 + letterSections_.size();
}

std::size_t PLEContactListViewController::tableView_numberOfRowsInSection(ui::TableView&,
                                                                          std::size_t section) {
    if (isSeachBarActive_) return searchList_.size();
    if (isCustomerServiceEnable_ && section == 0) return customerUsers_.size();
    if (section == teacherSection()) return teachers_.size();
    // The customer-service section has been handled above, so the subtraction starts at the first
    // letter section.
    const std::size_t letter = section - teacherSection() - 1;
    return letter < letterSections_.size() ? letterSections_[letter].size() : 0;
}

std::shared_ptr<ui::TableViewCell> PLEContactListViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<PLEContactCellView>(
        tableView.dequeueReusableCellWithIdentifier(cellIdentifier()));
    if (!cell) cell = ui::View::make<PLEContactCellView>(cellIdentifier());
    // A reused cell still carries the values of its previous row, and a leftover placeholder would
    // win over the new address in layoutSubviews.
    cell->placeholder.reset();
    cell->indexPath = indexPath;
    if (!isSeachBarActive_ && isCustomerServiceEnable_ && indexPath.section == 0) {
        if (indexPath.row < customerUsers_.size()) {
            cell->imageUrl = customerUsers_[indexPath.row].figure_url;
            cell->text = customerUsers_[indexPath.row].nickname;
        }
    } else if (const auto contact = getUserWithCellIndexPath(indexPath)) {
        cell->imageUrl = contact->avatarImageUrl;
        cell->text = PLEContactUser::getValidNameWithUser(*contact);
    }
    cell->setSeparatorInset(gfx::EdgeInsets{});
    // The cell copies its fields into the views during layout, so without this a reused cell could
    // go on showing its previous row.
    cell->setNeedsLayout();
    return cell;
}

std::optional<double> PLEContactListViewController::tableView_heightForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath&) {
    return contactBySize(82, 55, 58.0635, 49.5);
}

// Asks the header method whether the section has a header, so height and view cannot disagree; a
// section without one gets no space.
std::optional<double> PLEContactListViewController::tableView_heightForHeaderInSection(
    ui::TableView& t, std::size_t section) {
    return tableView_viewForHeaderInSection(t, section) ? contactBySize(30, 25, 21.7005, 18.5)
                                                        : 0.0;
}

// Returns nullptr for the customer-service section, for an empty teacher section and for letters
// without contacts, which leaves those sections without a heading. During a search the heading
// gives the number of results.
std::shared_ptr<ui::View> PLEContactListViewController::tableView_viewForHeaderInSection(
    ui::TableView&, std::size_t section) {
    std::string title;
    if (isSeachBarActive_) {
        title = "找到" + std::to_string(searchList_.size()) + "位联系人";
    } else if (isCustomerServiceEnable_ && section == 0) {
        return nullptr;
    } else if (section == teacherSection()) {
        if (teachers_.empty()) return nullptr;
        title = PLECommonTools::isStudentVersion() ? "我的老师" : "老师";
    } else {
        const std::size_t letter = section - teacherSection() - 1;
        if (letter >= letterSections_.size() || letterSections_[letter].empty()) return nullptr;
        title = sectionTitles_[letter];
    }
    const double width = view()->bounds().width();
    auto header = ui::View::create(gfx::Rect{0, 0, width, contactBySize(30, 25, 21.114, 18)});
    header->setBackgroundColor(isSeachBarActive_ ? gfx::Color::white() : contactGrey(242));
    auto label = ui::Label::create(gfx::Rect{20, 0, width - 20, header->frame().height()});
    label->setText(title);
    label->setTextColor(contactGrey(142));
    label->setFont(gfx::Font::systemFont(contactBySize(18, 16, 16.422, 14)));
    label->setBackgroundColor(gfx::Color::clear());
    header->addSubview(label);
    return header;
}

// Lists just the letters that have contacts, so a position in this index is not a section number.
// During a search there is no index.
std::optional<std::vector<std::string>>
PLEContactListViewController::sectionIndexTitlesForTableView(ui::TableView&) {
    if (isSeachBarActive_) return std::nullopt;
    std::vector<std::string> titles;
    for (std::size_t i = 0; i < letterSections_.size() && i < sectionTitles_.size(); ++i)
        if (!letterSections_[i].empty()) titles.push_back(sectionTitles_[i]);
    return titles;
}

std::optional<std::size_t>
PLEContactListViewController::tableView_sectionForSectionIndexTitle_atIndex(
    ui::TableView& tableView, const std::string& title, std::size_t) {
    // Goes by the title because the index skips empty letters. With titles starting A, B, C, D and
    // contacts under B and D alone, D is second in the index but fourth in sectionTitles_; with
    // teacherSection() at 1 it is section 3 + 1 + 1 = 5.
    const auto it = std::find(sectionTitles_.begin(), sectionTitles_.end(), title);
    if (it == sectionTitles_.end()) return std::nullopt;
    const std::size_t section =
        static_cast<std::size_t>(it - sectionTitles_.begin()) + teacherSection() + 1;
    auto self = sharedAs<PLEContactListViewController>();
    std::weak_ptr<PLEContactListViewController> weak = self;
    (void)tableView;
    std::shared_ptr<ui::TableView> table = tableView_;
    if (!table) return section;
    ui::View::animate(
        0.2,
        [table, section] {
            // Row 0 exists only in a section with rows, and scrolling to a missing row has to be
            // avoided. The scroll itself is not animated, as the surrounding animation block
            // provides the movement.
            if (table->numberOfRowsInSection(section) > 0)
                table->scrollToRowAtIndexPath_atScrollPosition_animated(
                    ui::IndexPath{section, 0}, ui::TableViewScrollPosition::Top, false);
        },
        [weak](bool) {
            // The animation can end after the screen is gone, so the completion holds the screen
            // weakly.
            if (auto s = weak.lock()) s->reloadAllContactData();
        });
    return section;
}
