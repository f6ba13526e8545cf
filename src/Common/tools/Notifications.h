/*
 * Gives each message name a single spelling in code, so a mistyped constant fails to compile where
 * a mistyped string would just never reach its observer. The constants are inline, so any number
 * of source files can include them without clashing definitions. They are plain C strings and turn
 * into std::string where a call wants one, as PLECommonTools::removeObserver_forMessages does, so
 * it is the text that has to agree and not the pointer. Nothing here ties a name to its sender or
 * to its contents.
 */
#pragma once
// The names of the app's own notifications (base::NotificationCenter), one constant each, so that
// the poster and every observer name a message the same way. What each message carries is told by
// the class that posts it. The platform's own notifications are declared by the platform.

namespace notify {

// The entries run in the byte order of their texts, with one exception further down, which makes a
// duplicate easy to spot. A new constant needs a text that no other entry has, or observers of the
// two messages would receive both.
inline constexpr const char* kAppDidEnterBackground = "AppDidEnterBackground";
inline constexpr const char* kAppDidEnterForeground = "AppDidEnterForeground";
inline constexpr const char* kBeginListening = "BeginListening";
inline constexpr const char* kBigWordExplanationImageIsSetted = "BigWordExplanationImageIsSetted";
inline constexpr const char* kCancelRequest = "CancelRequest";
inline constexpr const char* kCapturedItem = "CapturedItem";
inline constexpr const char* kCategoryIsSelected = "CategoryIsSelected";
inline constexpr const char* kClearCurrentView = "ClearCurrentView";
// A different message from kDidClosedDrawingPanel below: an observer registered for one of them is
// not called for the other.
inline constexpr const char* kCloseDrawingPanel = "CloseDrawingPanel";
inline constexpr const char* kColorRoundButtonSelected = "ColorRoundButtonSelected";
inline constexpr const char* kCreateCategory = "CreateCategory";
inline constexpr const char* kDidAContentTemplateCreated = "DidAContentTemplateCreated";
inline constexpr const char* kDidAllAudioPlayEnded = "DidAllAudioPlayEnded";
inline constexpr const char* kDidClosedDrawingPanel = "DidClosedDrawingPanel";
inline constexpr const char* kDidFingerMoved = "DidFingerMoved";
inline constexpr const char* kDidFingerTouchesEnded = "DidFingerTouchesEnded";
inline constexpr const char* kDidFinishedAllDialogue = "DidFinishedAllDialogue";
inline constexpr const char* kDidGetNewExamData = "DidGetNewExamData";
inline constexpr const char* kDidLearnedDialogueText = "DidLearnedDialogueText";
inline constexpr const char* kDidListenedDialogueAudio = "DidListenedDialogueAudio";
inline constexpr const char* kDidLongPressedTextView = "DidLongPressedTextView";
inline constexpr const char* kDidOpenedDrawingPanel = "DidOpenedDrawingPanel";
inline constexpr const char* kDidPageDeleted = "DidPageDeleted";
// This and the next entry differ in one word, Console against Normal. Code that has to follow both
// sizes must observe both names.
inline constexpr const char* kDidPageShownInConsoleSize = "DidPageShownInConsoleSize";
inline constexpr const char* kDidPageShownInNormalSize = "DidPageShownInNormalSize";
inline constexpr const char* kDidPageSwiped = "DidPageSwiped";
inline constexpr const char* kDidRollCall = "DidRollCall";
inline constexpr const char* kDidSelectCandidateKeyword = "DidSelectCandidateKeyword";
inline constexpr const char* kEnablePlayAudio = "EnablePlayAudio";
inline constexpr const char* kGetAllRightAnswer = "GetAllRightAnswer";
inline constexpr const char* kGetWrongAnswer = "GetWrongAnswer";
// This text is the beginning of the next one. Names count as whole texts, so observing this one
// does not bring in the messages about the button items.
inline constexpr const char* kHideNavigationBar = "HideNavigationBar";
// The matching name is kRestoreNavigationBarButtonItems, with Restore where the other Hide names
// here have Show.
inline constexpr const char* kHideNavigationBarButtonItems = "HideNavigationBarButtonItems";
inline constexpr const char* kHideProgressLine = "HideProgressLine";
inline constexpr const char* kHideTabbar = "HideTabbar";
inline constexpr const char* kMakeFullScreen = "MakeFullScreen";
inline constexpr const char* kMakePageContainerFullScreen = "MakePageContainerFullScreen";
// From here a long run of texts starts with Msg. The prefix is part of the text itself, so it
// cannot be dropped from a string without changing the message.
inline constexpr const char* kMsgActorDidBeginRecord = "MsgActorDidBeginRecord";
inline constexpr const char* kMsgActorDidEndRecord = "MsgActorDidEndRecord";
inline constexpr const char* kMsgAddRemark = "MsgAddRemark";
inline constexpr const char* kMsgAppDidBecomeActive = "MsgAppDidBecomeActive";
inline constexpr const char* kMsgBatchAudit = "MsgBatchAudit";
inline constexpr const char* kMsgBeginAudit = "MsgBeginAudit";
inline constexpr const char* kMsgBeginToManagePageView = "MsgBeginToManagePageView";
inline constexpr const char* kMsgBookIsRemoved = "MsgBookIsRemoved";
inline constexpr const char* kMsgCacheUploadSuccessed = "MsgCacheUploadSuccessed";
inline constexpr const char* kMsgCategoryDismissed = "MsgCategoryDismissed";
inline constexpr const char* kMsgChatAudioUnKnownError = "MsgChatAudioUnKnownError";
inline constexpr const char* kMsgDeletePage = "MsgDeletePage";
inline constexpr const char* kMsgDeviceOrientation = "MsgDeviceOrientation";
inline constexpr const char* kMsgDidChangeStudyMode = "MsgDidChangeStudyMode";
inline constexpr const char* kMsgDidEnterNewCourse = "MsgDidEnterNewCourse";
inline constexpr const char* kMsgDidFinishShowPelinorActivity = "MsgDidFinishShowPelinorActivity";
// Broken over two lines only for its width, as are the other long entries; the value is one
// unbroken string.
inline constexpr const char* kMsgDidGetTeacherRecommendNotification =
    "MsgDidGetTeacherRecommendNotification";
inline constexpr const char* kMsgDidHasVerify = "MsgDidHasVerify";
inline constexpr const char* kMsgDidHideDoWrongTipView = "MsgDidHideDoWrongTipView";
inline constexpr const char* kMsgDidLoginSuccessed = "MsgDidLoginSuccessed";
inline constexpr const char* kMsgDidManuallyFilteredKeyword = "MsgDidManuallyFilteredKeyword";
inline constexpr const char* kMsgDidPostCoursePreferenceSuccessed =
    "MsgDidPostCoursePreferenceSuccessed";
inline constexpr const char* kMsgDidReachedPageBorder = "MsgDidReachedPageBorder";
inline constexpr const char* kMsgDidSaveStars = "MsgDidSaveStars";
inline constexpr const char* kMsgDidSelectedClass = "MsgDidSelectedClass";
inline constexpr const char* kMsgDidSendQuestionsToTeacher = "MsgDidSendQuestionsToTeacher";
inline constexpr const char* kMsgDidUnreadCountChanged = "MsgDidUnreadCountChanged";
inline constexpr const char* kMsgDidUpdateGoldCoin = "MsgDidUpdateGoldCoin";
inline constexpr const char* kMsgDismissCategoryView = "MsgDismissCategoryView";
inline constexpr const char* kMsgESSelectItemIsTapped = "MsgESSelectItemIsTapped";
inline constexpr const char* kMsgEndManagePageView = "MsgEndManagePageView";
// The entry below is this text with Done added. They are two messages, so code that observes only
// this one is not told of the other.
inline constexpr const char* kMsgFindNewRelationShip = "MsgFindNewRelationShip";
inline constexpr const char* kMsgFindNewRelationShipDone = "MsgFindNewRelationShipDone";
inline constexpr const char* kMsgGoalFinished = "MsgGoalFinished";
inline constexpr const char* kMsgGotoCompareView = "MsgGotoCompareView";
inline constexpr const char* kMsgGotoPage = "MsgGotoPage";
inline constexpr const char* kMsgHasCheckedLevelUp = "MsgHasCheckedLevelUp";
// Not the same message as kHideNavigationBar: the course names have their own pair, this one and
// kMsgShowCourseVCNavigationBar.
inline constexpr const char* kMsgHideCourseVCNavigationBar = "MsgHideCourseVCNavigationBar";
inline constexpr const char* kMsgHideDeleteBookButton = "MsgHideDeleteBookButton";
inline constexpr const char* kMsgLoginListDidHide = "MsgLoginListDidHide";
inline constexpr const char* kMsgLoginListDidShow = "MsgLoginListDidShow";
// Separate from kPLEAppDidLogoutNotification further down. Posting one does not post the other, so
// code that changes which of them it observes changes what it reacts to.
inline constexpr const char* kMsgLogout = "MsgLogout";
inline constexpr const char* kMsgLongSentenceUnitViewDoubleTapped =
    "MsgLongSentenceUnitViewDoubleTapped";
inline constexpr const char* kMsgMakeSentenceUnitBig = "MsgMakeSentenceUnitBig";
inline constexpr const char* kMsgNeedDoubleTappedPageView = "MsgNeedDoubleTappedPageView";
inline constexpr const char* kMsgNeedShowExamPanel = "MsgNeedShowExamPanel";
// Paired with the Done entry below in the same way as kMsgFindNewRelationShip.
// kMsgUpdateCachedBookInfo is a third name, independent of these two.
inline constexpr const char* kMsgNeedUpdateBookInfo = "MsgNeedUpdateBookInfo";
inline constexpr const char* kMsgNeedUpdateBookInfoDone = "MsgNeedUpdateBookInfoDone";
// The text is spelled exactly like the constant. If the spelling is changed, any place that writes
// the string out by hand has to change with it.
inline constexpr const char* kMsgPrefereceSetComplete = "MsgPrefereceSetComplete";
inline constexpr const char* kMsgPresentCourse = "MsgPresentCourse";
inline constexpr const char* kMsgQuestionSelectStateChanged = "MsgQuestionSelectStateChanged";
// The one entry out of byte order: by its text it belongs after kMsgReleaseCourseSuccessed. Search
// the whole list before adding a name, and do not rely on its position alone.
inline constexpr const char* kMsgReleasedExam = "MsgReleasedExam";
inline constexpr const char* kMsgRecordBehavior = "MsgRecordBehavior";
inline constexpr const char* kMsgReleaseCourseSuccessed = "MsgReleaseCourseSuccessed";
inline constexpr const char* kMsgScoreSubmitFailed = "MsgScoreSubmitFailed";
inline constexpr const char* kMsgScrollPageDidEnded = "MsgScrollPageDidEnded";
inline constexpr const char* kMsgSelectedRuleChanged = "MsgSelectedRuleChanged";
inline constexpr const char* kMsgShareAchievements = "MsgShareAchievements";
inline constexpr const char* kMsgShowAccessCheck = "MsgShowAccessCheck";
inline constexpr const char* kMsgShowCategoryList = "MsgShowCategoryList";
inline constexpr const char* kMsgShowCourseVCNavigationBar = "MsgShowCourseVCNavigationBar";
inline constexpr const char* kMsgShowDeleteBookButton = "MsgShowDeleteBookButton";
inline constexpr const char* kMsgShowTestContent = "MsgShowTestContent";
inline constexpr const char* kMsgSortMethod = "MsgSortMethod";
inline constexpr const char* kMsgStudentAreaClicked = "MsgStudentAreaClicked";
inline constexpr const char* kMsgSubmitTestInfoFailed = "MsgSubmitTestInfoFailed";
inline constexpr const char* kMsgTapShelfViewToHideHelpers = "MsgTapShelfViewToHideHelpers";
inline constexpr const char* kMsgTeacherRecommendNewCourse = "MsgTeacherRecommendNewCourse";
inline constexpr const char* kMsgTextViewWithDictionaryDoubleTapped =
    "MsgTextViewWithDictionaryDoubleTapped";
inline constexpr const char* kMsgUpdateApplyStatusList = "MsgUpdateApplyStatusList";
inline constexpr const char* kMsgUpdateCachedBookInfo = "MsgUpdateCachedBookInfo";
// Differs from kUpdateCategoryInfoDownloadProgress below, which has no Msg prefix. Pick the
// constant by its full name when completing it in an editor.
inline constexpr const char* kMsgUpdateCategory = "MsgUpdateCategory";
inline constexpr const char* kMsgUpdateExam = "MsgUpdateExam";
inline constexpr const char* kMsgUpdateFavorite = "MsgUpdateFavorite";
inline constexpr const char* kMsgUpdateRightBarItem = "MsgUpdateRightBarItem";
inline constexpr const char* kMsgWillSendQuestionsToTeacher = "MsgWillSendQuestionsToTeacher";
// The small s after Msg puts this entry behind MsgWill, because lower-case letters sort after
// capitals in byte order.
inline constexpr const char* kMsgshowBookShelfByAnimateReveal = "MsgshowBookShelfByAnimateReveal";
inline constexpr const char* kNeedRecordAudio = "NeedRecordAudio";
// The PLE entries come before kPlayNormalActorAudio for the same reason: capital L sorts before
// small l.
inline constexpr const char* kPLEAppDidLogoutNotification = "PLEAppDidLogoutNotification";
inline constexpr const char* kPLEAudioPlayerInitFailedNotification =
    "PLEAudioPlayerInitFailedNotification";
inline constexpr const char* kPlayNormalActorAudio = "PlayNormalActorAudio";
// One word apart from kReportAppEvent below, and a message of its own.
inline constexpr const char* kRecordAppEvent = "RecordAppEvent";
inline constexpr const char* kRefreshAuditStatus = "RefreshAuditStatus";
inline constexpr const char* kReportAppEvent = "ReportAppEvent";
inline constexpr const char* kRestoreNavigationBarButtonItems = "RestoreNavigationBarButtonItems";
inline constexpr const char* kSelectedServerList = "SelectedServerList";
inline constexpr const char* kShowAudit = "ShowAudit";
inline constexpr const char* kShowNavigationBar = "ShowNavigationBar";
inline constexpr const char* kShowProgressLine = "ShowProgressLine";
inline constexpr const char* kShowSelectAppTypePanel = "ShowSelectAppTypePanel";
inline constexpr const char* kShowSetting = "ShowSetting";
inline constexpr const char* kShowTabbar = "ShowTabbar";
inline constexpr const char* kShowUpgradeExam = "ShowUpgradeExam";
// kTestResultSubmitted below has a similar name but another text, so the two are observed and
// removed separately.
inline constexpr const char* kSubmitTestResultSuccessful = "SubmitTestResultSuccessful";
inline constexpr const char* kSwitchServerList = "SwitchServerList";
inline constexpr const char* kTestResultSubmitted = "TestResultSubmitted";
inline constexpr const char* kTestWrongNoteIsSelected = "TestWrongNoteIsSelected";
inline constexpr const char* kUnauthorized = "Unauthorized";
inline constexpr const char* kUpdateCategoryInfoDownloadProgress =
    "UpdateCategoryInfoDownloadProgress";
inline constexpr const char* kUpdateCourseParameter = "UpdateCourseParameter";
// The next entry is not a special case of this one as far as delivery goes. An observer of this
// name gets no single-file messages unless it registers for that name too.
inline constexpr const char* kUpdateDownloadInfo = "UpdateDownloadInfo";
inline constexpr const char* kUpdateDownloadSingleFileInfo = "UpdateDownloadSingleFileInfo";
inline constexpr const char* kUpdateSpeed = "UpdateSpeed";
inline constexpr const char* kWordExplanationImageIsDoubleTapped =
    "WordExplanationImageIsDoubleTapped";
inline constexpr const char* kWordExplanationImageIsTapped = "WordExplanationImageIsTapped";
// The only text that is not its constant's name without the k: it begins with a small a. That also
// puts it last in byte order. Anything that builds or compares the string by hand has to keep the
// small letter.
inline constexpr const char* kAddManageClassTabBarNewBadage = "addManageClassTabBarNewBadage";

}  // namespace notify
