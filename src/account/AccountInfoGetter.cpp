/*
 * Fetches the account record and spreads its fields over the saved identity, the current User, the
 * user defaults and the data collector. getAccountInfo sends the request through a communicator,
 * which reports back to handleRequestCompletion or handleRequestFail. A completed answer is saved
 * first, then the delegate is told, and last the first client task is looked at. A task with a
 * message waits for a tap on an alert, one without is acted on at once, and both end in
 * goToCompleteTask.
 */
#include "src/account/AccountInfoGetter.h"

#include "base/NotificationCenter.h"
#include "base/TestReset.h"
#include "base/UserDefaults.h"
#include "net/HttpRequest.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/account/CurrentTeacher.h"
#include "src/account/DeviceUnbinder.h"
#include "src/account/EditionCommunicators.h"
#include "src/account/User.h"
#include "src/net/ServerCommunicator.h"
#include "src/tracking/PLEDataCollectorGlobal.h"
#include "ui/View.h"

namespace {
const base::TestResetRegistration accountInfoGetterReset("AccountInfoGetter", base::ResetLayer::App,
                                                         [] {
                                                             AccountInfoGetter::resetForTesting();
                                                         });

// A key counts only when the answer holds a value for it other than JSON null.
bool present(const base::Value& answer, std::string_view key) {
    return !answer.get(key).isNilOrNull();
}
std::optional<std::string> text(const base::Value& answer, std::string_view key) {
    return answer.get(key).stringValue();
}
}  // namespace

// Takes both installed hooks away: a getter that has no communicator yet will then use the base
// one, and a re-login task skips the unbinding. Getters that already hold a communicator keep it.
void AccountInfoGetter::resetForTesting() {
    EditionCommunicators::install(nullptr);
    DeviceUnbinder::install(nullptr);
}

std::shared_ptr<AccountInfoGetter> AccountInfoGetter::createWithHudContainer(
    std::shared_ptr<ui::View> hudContainerView) {
    // The constructor is protected, so std::make_shared cannot reach it. Shared ownership is
    // required: shared_from_this throws without it, and weak_from_this would hand out an empty
    // delegate.
    return std::shared_ptr<AccountInfoGetter>(new AccountInfoGetter(std::move(hudContainerView)));
}

// Only a weak link is kept, so the getter does not hold the container view alive;
// hudContainerView() answers null once the view is gone.
AccountInfoGetter::AccountInfoGetter(std::shared_ptr<ui::View> hudContainerView)
    : hudContainerView_(hudContainerView) {}

AccountInfoGetter::~AccountInfoGetter() {
    // serverCommunicator() lets callers share ownership, so the communicator can outlive the
    // getter and has to be cleared here.
    if (serverCommunicator_) serverCommunicator_->clearEnvironment();
    if (taskAlert_) taskAlert_->setDelegate({});
}

void AccountInfoGetter::getAccountInfo() {
    // The communicator is chosen at the first request and then reused, so installing another
    // edition later does not change this getter. The base client steps in both when no edition is
    // installed and when the edition returns null.
    if (!serverCommunicator_) {
        if (auto* edition = EditionCommunicators::current())
            serverCommunicator_ = edition->makeServerCommunicator();
        if (!serverCommunicator_) serverCommunicator_ = std::make_shared<ServerCommunicator>();
    }
    // Has to precede the request, because it hands over the delegate that will receive the answer.
    // The getter owns the communicator, so it passes itself weakly to avoid an ownership cycle.
    serverCommunicator_->prepare_loadingInView(weak_from_this(), hudContainerView());
    serverCommunicator_->getAccountInfo();
}

void AccountInfoGetter::handleRequestCompletion(net::HttpRequest& request) {
    // The delegate may drop its getter from its callback.
    const auto self = shared_from_this();
    const base::Value answer = ServerCommunicator::parseObjectFromRequest(request);
    if (answer.isDictionary()) {
        saveProfileInfo(answer);
        saveCollectionProfileInfo(answer);
    }
    // Told after the saving, so the delegate can already read the new values. It is also told when
    // the answer is not a dictionary, so "finished" does not promise that anything was saved. The
    // task check comes last because it may end in a logout.
    if (auto d = delegate()) d->didAllAccountInfoRequestFinished();
    if (answer.isDictionary()) checkClientTasksWithReturnInfo(answer);
}

void AccountInfoGetter::handleRequestFail(net::HttpRequest&) {
    if (auto d = delegate()) d->didAccountInfoRequestFailed();
}

void AccountInfoGetter::saveProfileInfo(const base::Value& answer) {
    if (present(answer, "realname"))
        CommonInfoPersistenceManager::saveRealName(text(answer, "realname"));
    if (present(answer, "figure_url")) {
        // The avatar address and the social-login avatar address are always the same picture.
        CommonInfoPersistenceManager::saveFigureUrl(text(answer, "figure_url"));
        CommonInfoPersistenceManager::saveQQFigurerUrl(text(answer, "figure_url"));
    }
    if (present(answer, "email"))
        CommonInfoPersistenceManager::saveBindMailBox(text(answer, "email"));
    // The setters below need a user to write to. An existing one is updated in place, so the
    // fields this answer leaves out keep their values.
    if (!CurrentTeacher::currentUser()) CurrentTeacher::setCurrentUser(std::make_shared<User>());
    const std::shared_ptr<User> user = CurrentTeacher::currentUser();
    if (present(answer, "nickname")) {
        CommonInfoPersistenceManager::saveNickname(text(answer, "nickname"));
        user->setNickName(text(answer, "nickname"));
    }
    if (present(answer, "username")) user->setName(text(answer, "username"));
    if (present(answer, "queue")) saveQueueInfo(answer.get("queue"));
    setEaseMobInfo_toUser(answer, *user);
}

void AccountInfoGetter::saveQueueInfo(const base::Value& queue) {
    // Pairs the field name in the answer with the defaults key it is saved under. An answer
    // holding only "log_queue_url" changes that one setting and leaves the other three.
    static constexpr std::pair<const char*, const char*> kKeys[] = {
        {"event_queue_name", kCloudEventQueueName},
        {"event_queue_url", kCloudEventQueueUrl},
        {"log_queue_name", kCloudLogQueueName},
        {"log_queue_url", kCloudLogQueueUrl},
    };
    auto& defaults = base::UserDefaults::standard();
    for (const auto& [answerKey, defaultsKey] : kKeys) {
        // A missing value keeps the one an earlier answer gave.
        const base::Value value = queue.get(answerKey);
        if (!PLECommonTools::isEmptyObject(value)) defaults.setObject_forKey(value, defaultsKey);
    }
}

// Writes to the given record only; the chat account is not put into the saved identity here.
void AccountInfoGetter::setEaseMobInfo_toUser(const base::Value& answer, User& user) {
    if (present(answer, "easemob_username"))
        user.setEasemob_username(text(answer, "easemob_username"));
    if (present(answer, "easemob_password"))
        user.setEasemob_password(text(answer, "easemob_password"));
}

void AccountInfoGetter::saveCollectionProfileInfo(const base::Value& answer) {
    auto& collector = PLEDataCollectorGlobal::sharedInstance();
    if (present(answer, "is_star_teacher"))
        collector.setIsStarTeacher(answer.get("is_star_teacher").boolValue());
    if (present(answer, "is_certified_teacher"))
        collector.setIsCertifiedTeacher(answer.get("is_certified_teacher").boolValue());
    if (present(answer, "user_role")) collector.setUserRole(answer.get("user_role").copy());
    // The one value in this method that goes to the saved identity and not to the collector.
    if (present(answer, "current_login_type"))
        CommonInfoPersistenceManager::saveLoginType(text(answer, "current_login_type"));
    if (present(answer, "signup_time"))
        collector.setSignupTime(answer.get("signup_time").longLongValue());
    // The collector keeps the id as text: a numeric 42 becomes "42".
    if (present(answer, "id"))
        collector.setCurrentUserId(std::to_string(answer.get("id").longLongValue()));
}

void AccountInfoGetter::checkClientTasksWithReturnInfo(const base::Value& answer) {
    const base::Value tasks = answer.get("client_tasks");
    // The order matters: at(0) is reached only for an array known to have an element. An answer
    // without a usable task leaves the key and the alert of an earlier one in place.
    if (!tasks.isArray() || tasks.empty() || !tasks.at(0).isDictionary()) return;
    // Only the first task counts; the service lists the one to act on first.
    const base::Value task = tasks.at(0);
    // A task whose key is missing or not a string clears the earlier key, so an old re-login
    // request is not carried over to it.
    clientTaskKey_ =
        task.get("key").isString() ? std::optional(task.get("key").string()) : std::nullopt;
    const base::Value message = task.get("msg");
    if (message.isString() && !message.string().empty()) {
        // An earlier alert may still be open. Without this its button would act on the key just
        // stored for the new task.
        if (taskAlert_) taskAlert_->setDelegate({});
        taskAlert_ = ui::AlertView::create("提示", message.string(), weak_from_this(), "确定");
        taskAlert_->show();
        // The task now waits for the button; going on would complete it before the user has read
        // the message.
        return;
    }
    goToCompleteTask();
}

// The index is ignored because the alert has a single button. The stored alert is dropped only if
// it is the one that answered.
void AccountInfoGetter::alertView_clickedButtonAtIndex(ui::AlertView& alert, long) {
    if (taskAlert_.get() == &alert) taskAlert_.reset();
    goToCompleteTask();
}

void AccountInfoGetter::goToCompleteTask() {
    // An absent key compares unequal to any string, so it leaves here too, as does any other key.
    // A message with an unknown key is therefore shown and its button has no further effect.
    if (clientTaskKey_ != kNeedReLogin) return;
    if (auto* unbinder = DeviceUnbinder::current()) unbinder->unbindUserAndDevice();
    // Posted whether or not an unbinder is installed. The student edition announces the logout
    // under a different name from the other edition, so observers must listen for the one that
    // fits theirs.
    base::NotificationCenter::defaultCenter().post(
        PLECommonTools::isStudentVersion() ? notify::kUnauthorized : notify::kMsgLogout);
}
