/*
 * Drives the app from launch to termination. Launch installs the hooks, starts the outside clients
 * and collectors, builds the window and then runs the enter-app actions, which a return to the
 * foreground runs again. Going to the background opens one background task for pending uploads;
 * finished uploads, expiry and a return to the foreground all close it through
 * endBackgroundUpdateTask. The edition, teacher or student, decides which uploads, recordings and
 * rotations apply. Notification handlers are registered with this object as their owner, and
 * several of them hold a plain pointer to it.
 */
#include "src/shell/AppDelegate.h"

#include "base/NotificationCenter.h"
#include "base/Sandbox.h"
#include "base/UserDefaults.h"
#include "gfx/ImageLookup.h"
#include "services/ChatClient.h"
#include "services/CrashReporter.h"
#include "services/MailComposeViewController.h"
#include "services/PushClient.h"
#include "services/SocialKit.h"
#include "services/UsageAnalytics.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/ServiceKeys.h"
#include "src/Common/tools/StringTools.h"
#include "src/account/StudentUser.h"
#include "src/account/UserLoginInfoCacheManager.h"
#include "src/chat/NotificationReadManager.h"
#include "src/chat/PushManager.h"
#include "src/exam/data/ExamInfoExporter.h"
#include "src/exam/data/ExamResultInfoGetter.h"
#include "src/exam/data/TeacherExamManager.h"
#include "src/exam/results/TestResultManager.h"
#include "src/exam/run/TestInfoManager.h"
#include "src/media/PLEAudioManager.h"
#include "src/net/ResourceUpdateManager.h"
#include "src/net/ServerManager.h"
#include "src/net/StoreRequestCommunicator.h"
#include "src/net/TrackingRequestCommunicator.h"
#include "src/rewards/AchievementCoinReporter.h"
#include "src/rewards/ScoreConverter.h"
#include "src/rewards/UserStarsManager.h"
#include "src/settings/PreferenceManager.h"
#include "src/settings/SettingStoryboard.h"
#include "src/shell/AppNavigator.h"
#include "src/shell/AppSwitcher.h"
#include "src/shell/AppUpdateChecker.h"
#include "src/shell/HomeViewController.h"
#include "src/shell/PelinorFactory.h"
#include "src/shell/SelectAppTypeContainerViewController.h"
#include "src/shell/StudentNewVersionPromptManager.h"
#include "src/shell/TeacherNewVersionPromptManager.h"
#include "src/shell/UINavigationController_Rotation_IOS6.h"
#include "src/stats/WordStatisticManager.h"
#include "src/stats/WordsLearningRecorder.h"
#include "src/templates/student/StudentTemplateRegistry.h"
#include "src/templates/teacher/TeacherTemplateRegistry.h"
#include "src/tracking/DataCollection.h"
#include "src/tracking/DataCollectionQueueInfoGetter.h"
#include "src/tracking/EventReporter.h"
#include "src/tracking/PLEDataCollector.h"
#include "src/tracking/PLETabulon.h"
#include "src/tracking/StudentRecordBehaviorManager.h"
#include "ui/DefinitionSource.h"
#include "ui/DeviceProfile.h"
#include "ui/NavigationController.h"
#include "ui/ReferenceLibraryViewController.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace {
constexpr const char* kMsgCacheUploadSuccessed = notify::kMsgCacheUploadSuccessed;
base::NotificationCenter& center() {
    return base::NotificationCenter::defaultCenter();
}
}  // namespace

AppDelegate::~AppDelegate() {
    // The handlers made by observe capture a raw this, so they must go before the object does; a
    // later post would otherwise call into freed memory. One call is enough because each
    // subscription in this class uses this as its owner.
    center().removeObserver(this);
}

void AppDelegate::observe(const std::string& name,
                          void (AppDelegate::*handler)(const base::Notification&)) {
    // Wraps the member function in a closure that passes the notification on. The owner argument
    // is what later lets the subscription be removed, either by name, as endBackgroundUpdateTask
    // does, or all at once in the destructor.
    center().addObserver(this, name,
                         [this, handler](const base::Notification& n) { (this->*handler)(n); });
}

// Chosen by the handler's signature: operations without a parameter, such as recordAppEvent, can
// be called directly and also serve as handlers, and the notification is dropped.
void AppDelegate::observe(const std::string& name, void (AppDelegate::*handler)()) {
    center().addObserver(this, name,
                         [this, handler](const base::Notification&) { (this->*handler)(); });
}

// ---- Launch ----

void AppDelegate::registerSubsystems() {
    // Registries: the template of each page type, the settings' storyboard scenes.
    TeacherTemplateRegistry::registerTemplates();
    StudentTemplateRegistry::registerTemplates();
    SettingStoryboard::registerScenes();

    // Declared seams (scripts/layers.txt): each installs the one implementation of an interface a
    // lower folder declares, grouped by that folder.
    // platform/ui: the dictionary screen defines words from the WordNet database the system
    // ships; a rotation query announces the device's orientation.
    ui::DefinitionSource::install(
        ui::ReferenceLibraryViewController::definitionsFromWordNet("/usr/share/wordnet"));
    UINavigationController_Rotation_IOS6::registerRotationRule();  // RotationQueryListener
    // Common
    AppNavigator::install();                    // ScreenNavigator
    PLEAudioManager::registerBundleSounds();    // BundleSounds
    PLEDataCollector::registerLookedUpWords();  // LookedUpWordRecorder
    // storage
    PelinorFactory::registerEditionProducts();               // EditionProducts
    StoreRequestCommunicator::registerStoreRequests();       // StoreRequest
    AchievementCoinReporter::registerWithAchievement();      // CoinReporter
    PLETabulon::registerLearningStatistics();                // LearningStatisticQueue
    ScoreConverter::registerConversion();                    // ScoreConversion
    UserLoginInfoCacheManager::registerLoginHistoryPaths();  // LoginHistoryPaths
    // tracking
    TrackingRequestCommunicator::registerTrackingRequests();  // TrackingRequest
    TestInfoManager::registerCollectorSources();              // StudentRunSource
    StudentUser::registerCollectorSources();                  // StudentUserSource
    PreferenceManager::registerCollectorSources();            // GoalTextSource
    // account
    PushManager::registerDeviceUnbinder();    // DeviceUnbinder
    ScoreConverter::registerGiftChecker();    // GiftChecker
    AppSwitcher::registerTeacherAppSwitch();  // TeacherAppSwitch
    // chat
    HomeViewController::registerChatLoginRetry();  // ChatLoginRetry
    // rewards and the run
    TestInfoManager::registerCoursePriceRecorder();       // CoursePriceRecorder
    WordStatisticManager::registerDialogueTextCounter();  // DialogueTextCounter
}

bool AppDelegate::application_didFinishLaunchingWithOptions(ui::Application& app,
                                                            const base::Value& options) {
    // Comes before every other step because the later ones build screens and start collectors that
    // may reach other subsystems through these hooks.
    registerSubsystems();
    recordAppEvent();                                                                // 1
    observe(notify::kShowSelectAppTypePanel, &AppDelegate::showSelectAppTypePanel);  // 2
    PushManager::uploadDeviceToken();                                                // 3
    services::CrashReporter::sharedInstance().startWithAPIKey(
        ServiceKeys::crashReportApiKey());                   // 4
    addJPush(options);                                       // 5
    app.setApplicationIconBadgeNumber(0);                    // 6
    startDataCollect();                                      // 7
    // The key is set before the chat client is started in the next step.
    ServerManager::sharedInstance().initAppKeyForEaseMob();  // 8: saved server's key
    services::ChatClient::sharedInstance().application_didFinishLaunchingWithOptions(options);  // 9
    setupNotifiers();                                                // 10
    // Must precede checkGuideContent: createWindow passes the new window to the switcher only when
    // this pointer is set, and switchApp runs straight after that.
    appSwitcher_ = &AppSwitcher::sharedInstance();                   // 11
    checkGuideContent();                                             // 12
    actionsWhenEnterApp();                                           // 13
    // Step 1 has already reported this launch by a direct call, so the subscription serves only
    // later requests made by notification.
    observe(notify::kRecordAppEvent, &AppDelegate::recordAppEvent);  // 14
    observe(notify::kReportAppEvent, &AppDelegate::reportAppEvent);
    return true;  // 15
}

void AppDelegate::addJPush(const base::Value& options) {
    auto& push = services::PushClient::sharedInstance();
    push.registerForRemoteNotificationTypes_categories(7, base::Value());
    push.setupWithOption(options);
    observe(services::PushClient::kNetworkDidReceiveMessageNotification,
            &AppDelegate::networkDidReceiveMessage);
    center().addObserver(this, services::PushClient::kNetworkDidRegisterNotification,
                         [](const base::Notification&) {});
    // The registration ID is read when the login notice arrives, not at setup, and is uploaded
    // from there. The handler needs nothing from this object, so it captures nothing.
    center().addObserver(
        this, services::PushClient::kNetworkDidLoginNotification, [](const base::Notification&) {
            PushManager::uploadJPushToken(services::PushClient::sharedInstance().registrationID());
        });
}

void AppDelegate::startDataCollect() {
    DataCollectionQueueInfoGetter::getDataCollectionQueueInfo();
    ServerManager::sharedInstance().startCheckReachability();
    const std::string appKey = PLECommonTools::getAppKey();
    PLETabulon::startForMQS(appKey);
    const base::Value userId = CommonInfoPersistenceManager::getSavedUserId();
    // Stays empty when the saved user ID is nil or null, so the collector can tell "no user" from
    // a user whose ID is some text.
    std::optional<std::string> userIdText;
    if (!userId.isNilOrNull()) userIdText = userId.stringValue();
    // The queue info passed here is read from the user defaults; the return value of the getter
    // called at the top is not used.
    DataCollection::sharedInstance().startWithAppkey_userId_device_hostInfo(
        appKey, userIdText, std::nullopt, getDataCollectionQueueInfo());
}

void AppDelegate::setupNotifiers() {
    struct Forward {
        const char* name;
        void (services::ChatClient::*method)(const base::Value&);
    };
    // Pairs each system notification with the chat client method that receives it. Every method
    // has the same signature, so forwarding one more event takes one more row.
    static const Forward forwards[] = {
        {ui::ApplicationDidEnterBackgroundNotification,
         &services::ChatClient::applicationDidEnterBackground},
        {ui::ApplicationWillEnterForegroundNotification,
         &services::ChatClient::applicationWillEnterForeground},
        {ui::ApplicationDidFinishLaunchingNotification,
         &services::ChatClient::applicationDidFinishLaunching},
        {ui::ApplicationDidBecomeActiveNotification,
         &services::ChatClient::applicationDidBecomeActive},
        {ui::ApplicationWillResignActiveNotification,
         &services::ChatClient::applicationWillResignActive},
        {ui::ApplicationDidReceiveMemoryWarningNotification,
         &services::ChatClient::applicationDidReceiveMemoryWarning},
        {ui::ApplicationWillTerminateNotification, &services::ChatClient::applicationWillTerminate},
        {kProtectedDataWillBecomeUnavailable,
         &services::ChatClient::applicationProtectedDataWillBecomeUnavailable},
        {kProtectedDataDidBecomeAvailable,
         &services::ChatClient::applicationProtectedDataDidBecomeAvailable},
    };
    for (const auto& f : forwards) {
        // Each closure keeps its own copy of the method pointer and looks up the shared client
        // when the notice arrives. The notification's object becomes the method's argument.
        auto method = f.method;
        center().addObserver(this, f.name, [method](const base::Notification& n) {
            (services::ChatClient::sharedInstance().*method)(n.object);
        });
    }
}

// Two user defaults decide the path: "AppType", and a guide key that changes with the app version.
// With AppType stored and the key absent, the window is built, the help is shown and the key is
// set, so the next launch of that version stops after the window. Without AppType, the key is set
// but no help appears, so a first start does not present the new-version help.
void AppDelegate::checkGuideContent() {
    auto& defaults = base::UserDefaults::standard();
    const bool hasAppType = defaults.has("AppType");
    const std::string guideKey = getNewVersionGuideKey();
    if (hasAppType) {
        // The new-version help covers the home screen: its picture is decoded on a worker while
        // the home screen is built.
        if (!defaults.has(guideKey))
            gfx::prefetchImageNamed(NewVersionPromptManager::guidePictureName());
        // Built before the guide key is tested again, because the window is needed on every launch
        // and showNewVersionHelp does nothing without one.
        initMainWindow();
        // Nothing has been written on this path, so skipping synchronize below loses nothing.
        if (defaults.has(guideKey)) return;
        StudentGlobal::sharedInstance().setNeedShowRecommendCoursesTips(false);
        showNewVersionHelp();
        defaults.setBool_forKey(true, guideKey);
    } else {
        checkAppType();
        // Marks this version's help as seen although it was not shown; otherwise the second
        // launch, which finds AppType stored, would show it.
        defaults.setBool_forKey(true, guideKey);
    }
    defaults.synchronize();
}

void AppDelegate::checkAppType() {
    auto& defaults = base::UserDefaults::standard();
    defaults.setInteger_forKey(1, "AppType");
    if (defaults.has("AppType")) {
        initMainWindow();
    } else {
        createWindow();
        showSelectAppTypePanel();
    }
}

void AppDelegate::createWindow() {
    window_ = ui::Window::create(ui::Screen::mainScreen().bounds());
    // The switcher is given the same window that this object keeps, so both work on one window.
    // Before launch step 11 the pointer is null and the hand-over is skipped.
    if (appSwitcher_) appSwitcher_->setWindow(window_);
    window_->setBackgroundColor(gfx::Color::white());
    window_->makeKeyAndVisible();
}

void AppDelegate::initMainWindow() {
    createWindow();
    // Runs after createWindow, since the switcher needs the new window before it puts an edition's
    // screens in it.
    AppSwitcher::sharedInstance().switchApp();
}

void AppDelegate::showNewVersionHelp() {
    if (!window_) return;
    // The container is added to the window itself, not to the root controller's view, so it lies
    // over whatever the switcher has just shown and covers the full bounds.
    auto container = ui::View::create(window_->bounds());
    container->setBackgroundColor(gfx::Color::white());
    window_->addSubview(container);
    if (PLECommonTools::isTeacherVersion())
        TeacherNewVersionPromptManager::sharedInstance().showNewVersionGuideInView(container);
    else
        StudentNewVersionPromptManager::sharedInstance().showNewVersionGuideInView(container);
}

void AppDelegate::showSelectAppTypePanel() {
    // Both conditions are needed: a phone with a horizontal status bar still gets false, and so
    // does a pad held upright.
    const bool horizontal = DeviceTools::isStatusBarHorizontal() && DeviceTools::isPad();
    selectAppVC_ = SelectAppTypeContainerViewController::create(horizontal);
    if (window_) window_->setRootViewController(ui::NavigationController::create(selectAppVC_));
    // The panel is shown after the controller has become the root, so that its view is already in
    // the window when there is one.
    selectAppVC_->showPanel();
}

// ---- Enter app, foreground, background ----

void AppDelegate::actionsWhenEnterApp() {
    PushManager::getNotificationList();
    NotificationReadManager::consumeNotificationsWithArray(std::nullopt);
    if (PLECommonTools::isTeacherVersion()) {
        WordsLearningRecorder::uploadSavedWordInfo(false);
    } else if (PLECommonTools::isStudentVersion()) {
        // Closes a recording that may still be open from before and stops its timer. On a return
        // to the foreground startRecordBehavior opens a new one later, so this has to run first;
        // the other way round it would end the new recording at once.
        StudentRecordBehaviorManager::endRecordBehavior(std::nullopt);
        StudentRecordBehaviorManager::stopTimer();
    }
    AppUpdateChecker::sharedInstance().checkUpdateWhenEnterForeground();
    // Mail written while no mail server was named or reachable leaves once one is.
    services::MailComposeViewController::sendOutboxMails();
}

void AppDelegate::actionsWillAppEnterForeground() {
    // Opens the event that reportAppEvent closed when the app went to the background, so time
    // spent in the background lies between two events.
    recordAppEvent();
    services::UsageAnalytics::sharedInstance().updateOnlineConfig();
    ui::Application::sharedApplication().setApplicationIconBadgeNumber(0);
    const auto& name = CommonGlobal::sharedInstance().currentUsername();
    // The name is optional: both an absent and an empty one mean no background check for updated
    // resources.
    if (name && !name->empty()) ResourceUpdateManager::sharedInstance()->checkUpdateOnBackground();
    actionsWhenEnterApp();
    if (PLECommonTools::isStudentVersion()) {
        TestResultManager::submitCachedInfo();
        center().post(notify::kMsgRecordBehavior);
        // Follows actionsWhenEnterApp on purpose, since that call ends the running recording and
        // stops the timer this one starts.
        startRecordBehavior();
    }
    center().post(notify::kAppDidEnterForeground);
    DataCollectionQueueInfoGetter::getDataCollectionQueueInfo();
}

void AppDelegate::startRecordBehavior() {
    if (!PLECommonTools::isStudentVersion()) return;
    // Without a saved user there is nobody to record for, so neither the timer nor a recording
    // starts and otherBehaviorId_ keeps its former value.
    if (CommonInfoPersistenceManager::getSavedUserId().isNilOrNull()) return;
    StudentRecordBehaviorManager::startTimer();
    // Every recording gets a new ID, kept in the member so that others can read which recording
    // was started last.
    otherBehaviorId_ = StringTools::uuid();
    StudentRecordBehaviorManager::startRecordBehaviorType_uuid(0, otherBehaviorId_);
}

void AppDelegate::actionsAfterAppEnterBackground() {
    reportAppEvent();
    auto& app = ui::Application::sharedApplication();
    app.setApplicationIconBadgeNumber(0);
    center().post(notify::kAppDidEnterBackground);
    // The identifier is kept because three separate paths end the task: the expiration handler,
    // the upload notices and the return to the foreground. The system expects every task that was
    // begun to be ended.
    backgroundTask_ =
        app.beginBackgroundTaskWithExpirationHandler([this] { endBackgroundUpdateTask(); });
    // No background time was granted, so there is nothing to end later; the subscription and the
    // uploads below are skipped.
    if (backgroundTask_ == ui::BackgroundTaskInvalid) return;
    // Subscribed before the uploads start, so one that finishes immediately is still noticed.
    // endBackgroundUpdateTask removes the subscription, which keeps it from piling up over several
    // trips to the background.
    observe(kMsgCacheUploadSuccessed, &AppDelegate::handleCacheUploadFinished);
    // Clears what an earlier stay in the background left behind; an old true value could end the
    // new task before its uploads are done.
    starUploadFinished_ = false;
    wordsUploadFinished_ = false;
    if (PLECommonTools::isTeacherVersion())
        WordsLearningRecorder::startBackgroundUpdateTask();
    else if (PLECommonTools::isStudentVersion())
        StudentRecordBehaviorManager::startBackgroundUpdateTask();
}

void AppDelegate::handleCacheUploadFinished(const base::Notification& notification) {
    if (PLECommonTools::isStudentVersion()) {
        // For a student the first success notice ends the task, whichever object posted it.
        endBackgroundUpdateTask();
        return;
    }
    // The object that posted the notice tells which upload is done. A notice from any other type
    // changes neither flag.
    if (notification.object.objectAs<UserStarsManager>())
        starUploadFinished_ = true;
    else if (notification.object.objectAs<WordsLearningRecorder>())
        wordsUploadFinished_ = true;
    // The two notices may come in either order. After the stars alone the flags are true and false
    // and the task stays open; the words then make both true and it ends. If one never comes,
    // expiry or the return to the foreground ends the task.
    if (starUploadFinished_ && wordsUploadFinished_) endBackgroundUpdateTask();
}

void AppDelegate::endBackgroundUpdateTask() {
    // Done even when no task is open, so a late upload notice no longer reaches this object.
    center().removeObserver(this, kMsgCacheUploadSuccessed);
    // Makes repeated calls harmless: the return to the foreground calls this each time, often
    // after the uploads have already ended the task.
    if (backgroundTask_ == ui::BackgroundTaskInvalid) return;
    StudentRecordBehaviorManager::endBackgroundUpdateTask();
    WordsLearningRecorder::endBackgroundUpdateTask();
    UserStarsManager::endBackgroundUpdateTask();
    // The member is cleared before the system call, so a call that comes back here meanwhile finds
    // no task and cannot end the same one twice.
    const auto task = backgroundTask_;
    backgroundTask_ = ui::BackgroundTaskInvalid;
    ui::Application::sharedApplication().endBackgroundTask(task);
}

void AppDelegate::applicationDidEnterBackground(ui::Application&) {
    actionsAfterAppEnterBackground();
}

void AppDelegate::applicationWillEnterForeground(ui::Application&) {
    endBackgroundUpdateTask();
    // The system also reports "active" after launch and after short interruptions. This flag marks
    // the one activation that follows a stay in the background, and applicationDidBecomeActive
    // clears it.
    activeFromBackground_ = true;
    actionsWillAppEnterForeground();
}

void AppDelegate::applicationDidBecomeActive(ui::Application&) {
    if (activeFromBackground_) {
        activeFromBackground_ = false;
        forceRotate();
    }
    if (PLECommonTools::isStudentVersion())
        services::SocialKit::sharedInstance().applicationDidBecomeActive();
    center().post(notify::kMsgAppDidBecomeActive);
    ServerManager::sharedInstance().startCheckReachability();
}

void AppDelegate::applicationWillTerminate(ui::Application&) {
    reportAppEvent();
}

// Acts only when the device is held across the edition's direction: a teacher device upright while
// the status bar is landscape, or a student device sideways while it is portrait. The target is
// the opposite orientation on the status bar's own axis. With the teacher edition, device 1 and
// status bar 4 give target 3; with the student edition, device 3 and status bar 1 give target 2.
void AppDelegate::forceRotate() {
    auto& device = ui::DeviceProfile::current();
    const int deviceOrientation = static_cast<int>(device.orientation());
    const int statusBar =
        static_cast<int>(ui::Application::sharedApplication().statusBarOrientation());
    const bool devicePortrait = deviceOrientation == 1 || deviceOrientation == 2;
    const bool deviceLandscape = deviceOrientation == 3 || deviceOrientation == 4;
    // Zero means leave the device alone. It stays so when the status bar already lies on the same
    // axis as the device, or when the device reports none of the values 1 to 4.
    int target = 0;
    if (PLECommonTools::isTeacherVersion() && devicePortrait) {
        if (statusBar == 4)
            target = 3;
        else if (statusBar == 3)
            target = 4;
    } else if (PLECommonTools::isStudentVersion() && deviceLandscape) {
        if (statusBar == 1)
            target = 2;
        else if (statusBar == 2)
            target = 1;
    }
    if (target != 0) device.setOrientation(static_cast<ui::DeviceOrientation>(target));
}

// ---- URLs, push ----

bool AppDelegate::application_handleOpenURL(ui::Application&, const std::string& url) {
    // False tells the system that the URL was not handled; the teacher edition answers so for
    // every URL.
    if (!PLECommonTools::isStudentVersion()) return false;
    return services::SocialKit::sharedInstance().handleOpenURL(url);
}

bool AppDelegate::application_openURL_sourceApplication_annotation(ui::Application& app,
                                                                   const std::string& url,
                                                                   const std::string&,
                                                                   const base::Value&) {
    // Both URL callbacks end in the same handler; the source application and the annotation play
    // no part.
    return application_handleOpenURL(app, url);
}

void AppDelegate::application_didRegisterForRemoteNotificationsWithDeviceToken(
    ui::Application&, const base::Bytes& token) {
    // The same token goes to three receivers: the chat client, the push client and, through
    // PushManager, an upload. Each needs it for its own deliveries.
    services::ChatClient::sharedInstance()
        .application_didRegisterForRemoteNotificationsWithDeviceToken(token);
    services::PushClient::sharedInstance().registerDeviceToken(token);
    PushManager::uploadAPNSToken(token);
}

void AppDelegate::application_didFailToRegisterForRemoteNotificationsWithError(
    ui::Application&, const std::string& error) {
    services::ChatClient::sharedInstance()
        .application_didFailToRegisterForRemoteNotificationsWithError(error);
}

void AppDelegate::application_didReceiveRemoteNotification(ui::Application& app,
                                                           const base::Value& userInfo) {
    app.setApplicationIconBadgeNumber(0);
    services::PushClient::sharedInstance().handleRemoteNotification(userInfo);
}

bool AppDelegate::application_shouldAllowExtensionPointIdentifier(ui::Application&,
                                                                  const std::string& identifier) {
    return identifier != kKeyboardExtensionPointIdentifier;
}

void AppDelegate::networkDidReceiveMessage(const base::Notification& notification) {
    // Title and text both come from the notification's userInfo. The message box takes the text
    // first and the title second.
    const base::Value& payload = notification.userInfo;
    PLECommonTools::showMsgBox_title(payload.get("content").stringValue(),
                                     payload.get("title").stringValue());
    ui::Application::sharedApplication().setApplicationIconBadgeNumber(0);
}

// ---- Small operations ----

void AppDelegate::recordAppEvent() {
    // Reports a start, while reportAppEvent below reports a stop, despite the similar names.
    // Starts are sent at launch and on entering the foreground, stops on entering the background
    // and at termination; both can also be asked for by notification.
    EventReporter::sharedInstance()->reportStartAppEvent();
}
void AppDelegate::reportAppEvent() {
    EventReporter::sharedInstance()->reportStopAppEvent();
}
void AppDelegate::restore() {
    AppSwitcher::sharedInstance().restore();
}
void AppDelegate::startCheckReachability() {
    ServerManager::sharedInstance().startCheckReachability();
}

std::string AppDelegate::getNewVersionGuideKey() {
    // Short version 2.1 gives "2.1-guide". An update to 2.2 gives a key that has not been stored
    // yet, and that is how checkGuideContent knows the help is due again.
    return base::Bundle::main().shortVersion() + "-guide";
}

base::Value AppDelegate::getDataCollectionQueueInfo() {
    return base::UserDefaults::standard().objectForKey("kSaveDataCollectionQueue");
}
