/*
 * Helpers shared across the app, each a static call without state of its own. The edition comes
 * from a stored setting read afresh on each call, and it decides the bundle id, the folder name,
 * the tablet picture names and the once-only flags. Device checks go through DeviceTools and text
 * checks through StringTools. The rest turns loosely typed values into definite results, with nil,
 * null and empty input mostly answered by a fixed fallback, and wraps file, version and store page
 * work.
 */
#include "src/Common/tools/PLECommonTools.h"

#include <algorithm>
#include <cstdlib>

#include "base/FileManager.h"
#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "base/Random.h"
#include "base/Sandbox.h"
#include "base/Settings.h"
#include "base/Strings.h"
#include "base/UserDefaults.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/StringTools.h"
#include "ui/Application.h"
#include "ui/DeviceProfile.h"

namespace {

// 1 is the teacher edition and 0 the student edition. Any other number makes both
// isTeacherVersion() and isStudentVersion() false, while the functions that choose between two
// names treat it as the student edition.
std::int64_t appType() {
    return base::UserDefaults::standard().integerForKey("AppType");
}

// strtod stops at the first character that does not fit a number, so "9.3.5" gives 9.3, and a text
// without a leading number gives 0. That is enough for the comparisons with whole major versions
// below.
double systemVersion() {
    return std::strtod(ui::DeviceProfile::current().systemVersion().c_str(), nullptr);
}

// The length is tested first because the unsigned subtraction would wrap around for a text shorter
// than the suffix.
bool toolsEndsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// Empty pieces are kept: "1..2" gives "1", "" and "2", and an empty text gives one empty piece.
// The result therefore has at least one part.
std::vector<std::string> splitVersion(std::string_view version) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = version.find('.', start);
        parts.emplace_back(
            version.substr(start, dot == std::string_view::npos ? version.npos : dot - start));
        if (dot == std::string_view::npos) return parts;
        start = dot + 1;
    }
}

}  // namespace

// --- Edition -------------------------------------------------------------------------------------

bool PLECommonTools::isTeacherVersion() {
    return appType() == 1;
}
bool PLECommonTools::isStudentVersion() {
    return appType() == 0;
}
std::string PLECommonTools::getAppClassPrefix() {
    return isTeacherVersion() ? "Teacher" : "Student";
}
// "teacher" or "student". Changing the class prefix changes this folder name too, and files stored
// under the former name would no longer be found there.
std::string PLECommonTools::getAppDocumentFolder() {
    return base::lowercased(getAppClassPrefix());
}
std::string PLECommonTools::getBundleId() {
    return isTeacherVersion() ? "com.pelinoredu.teacher" : "com.pelinoredu.student";
}
std::string PLECommonTools::getAppKey() {
    return getBundleId();
}

// --- System version and fonts
// ---------------------------------------------------------------------

bool PLECommonTools::isAfterIOS8() {
    return systemVersion() >= 8;
}
bool PLECommonTools::isAfterIOS9() {
    return systemVersion() >= 9;
}

// From system version 9 on, the name is returned as it is. Before that the PingFang weights listed
// here are replaced by Heiti fonts, three light weights sharing one, and a name not listed passes
// through unchanged.
std::string PLECommonTools::getPingFangFontNameByName(std::string_view name) {
    if (isAfterIOS9()) return std::string(name);
    if (name == "PingFangSC-Ultralight" || name == "PingFangSC-Light" || name == "PingFangSC-Thin")
        return "STHeitiSC-Light";
    if (name == "PingFangSC-Regular") return "Heiti SC";
    if (name == "PingFangSC-Medium") return "STHeitiSC-Medium";
    return std::string(name);
}

gfx::Font PLECommonTools::pingFangLightFont(double size) {
    return gfx::Font(getPingFangFontNameByName("PingFangSC-Light"), size);
}

gfx::Font PLECommonTools::getSanfranciscoLightFontWithSize(double size) {
    return isAfterIOS9() ? gfx::Font::systemFont(size, gfx::FontWeight::Light)
                         : gfx::Font("HelveticaNeue-Light", size);
}

gfx::Font PLECommonTools::getSanfranciscoThinFontWithSize(double size) {
    return isAfterIOS9() ? gfx::Font::systemFont(size, gfx::FontWeight::Thin)
                         : gfx::Font("HelveticaNeue-Thin", size);
}

std::string PLECommonTools::getHelveticaNeueThinFontName() {
    return "HelveticaNeue-Thin";
}

// --- Device-specific picture names ---------------------------------------------------------------

std::string PLECommonTools::getImagesNameByDeviceBasedOnPad_handleIPhone4_handleTeacherVersion(
    std::string_view name, bool handleIPhone4, bool handleTeacherVersion) {
    // For "bg" with both flags set, the teacher edition on a tablet gives "bg_teacher", a 3.5-inch
    // phone "bg_iPhone4" and other phones "bg_iPhone". The teacher flag has no effect on phones,
    // nor the iPhone4 flag on tablets.
    std::string out(name);
    if (DeviceTools::isPad()) {
        if (handleTeacherVersion && isTeacherVersion()) out += "_teacher";
    } else {
        out += (handleIPhone4 && DeviceTools::is3p5InchPhone()) ? "_iPhone4" : "_iPhone";
    }
    return out;
}

std::string PLECommonTools::getImageNameByDeviceBasedOnPad_handleIPhone4_handleTeacherVersion(
    std::string_view name, bool handleIPhone4, bool handleTeacherVersion) {
    return getImagesNameByDeviceBasedOnPad_handleIPhone4_handleTeacherVersion(
               name, handleIPhone4, handleTeacherVersion) +
           ".png";
}
std::string PLECommonTools::getImageNameByDeviceBasedOnPad(std::string_view name) {
    return getImageNameByDeviceBasedOnPad_handleIPhone4_handleTeacherVersion(name, false, false);
}
std::string PLECommonTools::getImageNameByDeviceBasedOnPad_handleTeacherVersion(
    std::string_view name, bool handleTeacherVersion) {
    return getImageNameByDeviceBasedOnPad_handleIPhone4_handleTeacherVersion(name, false,
                                                                             handleTeacherVersion);
}
std::string PLECommonTools::getImageNameByDeviceBasedOnPad_handleIPhone4(std::string_view name,
                                                                         bool handleIPhone4) {
    return getImageNameByDeviceBasedOnPad_handleIPhone4_handleTeacherVersion(name, handleIPhone4,
                                                                             false);
}
std::string PLECommonTools::
    getImageNameByImageTypeAndDeviceBasedOnPad_handleIPhone4_handleTeacherVersion_imageType(
        std::string_view name, bool handleIPhone4, bool handleTeacherVersion,
        std::string_view imageType) {
    // The dot is added here, so imageType is passed without one, as "jpg".
    return getImagesNameByDeviceBasedOnPad_handleIPhone4_handleTeacherVersion(
               name, handleIPhone4, handleTeacherVersion) +
           "." + std::string(imageType);
}
std::string PLECommonTools::getImageNameByImageTypeAndDeviceBasedOnPad_imageType(
    std::string_view name, std::string_view imageType) {
    return getImageNameByImageTypeAndDeviceBasedOnPad_handleIPhone4_handleTeacherVersion_imageType(
        name, false, false, imageType);
}
std::string
PLECommonTools::getImageNameByImageTypeAndDeviceBasedOnPad_handleTeacherVersion_imageType(
    std::string_view name, bool handleTeacherVersion, std::string_view imageType) {
    return getImageNameByImageTypeAndDeviceBasedOnPad_handleIPhone4_handleTeacherVersion_imageType(
        name, false, handleTeacherVersion, imageType);
}

// A value that is not a string gives nil. The ending is compared with case: "a.png" becomes
// "a.jpg", while "a.PNG" comes back unchanged.
base::Value PLECommonTools::changeImageNameFromPngToJpg(const base::Value& name) {
    if (!name.isString()) return {};
    const std::string& text = name.string();
    if (!toolsEndsWith(text, ".png")) return base::Value(text);
    return base::Value(text.substr(0, text.size() - 4) + ".jpg");
}

// --- Data
// -----------------------------------------------------------------------------------------

std::optional<base::Bytes> PLECommonTools::toJSONData(const base::Value& object) {
    // Only an array or a dictionary is accepted at the top level; a bare string or number gives
    // nullopt.
    if (!object.isArray() && !object.isDictionary()) return std::nullopt;
    const std::string json = base::Json::writePretty(object);
    if (json.empty()) return std::nullopt;
    return base::Bytes(json.begin(), json.end());
}

bool PLECommonTools::isEmptyObject(const base::Value& object) {
    return object.isNilOrNull();
}

// The result is never empty: nil, null, an empty text and the literal "(null)" all become a single
// space.
std::string PLECommonTools::dealWithNullString(const base::Value& text) {
    if (text.isNilOrNull()) return " ";
    const std::string s = text.stringValue();
    if (s.empty() || s == "(null)") return " ";
    return s;
}

void PLECommonTools::safelySetDictionary_key_value(base::Value& dictionary, std::string_view key,
                                                   const base::Value& value) {
    // Only nil is skipped. A null value is still stored, so a key can be set to null on purpose.
    if (value.isNil()) return;
    dictionary.set(key, value);
}

// The order of the keys is their priority. A key whose value is nil, null or empty text is passed
// over, so a later key can still answer; "" means that none did.
std::string PLECommonTools::getValueFromDictionary_byPriorityKeyList(
    const base::Value& dictionary, const std::vector<std::string>& keys) {
    for (const std::string& key : keys) {
        const base::Value v = dictionary.get(key);
        if (v.isNilOrNull()) continue;
        const std::string text = v.stringValue();
        if (!text.empty()) return text;
    }
    return "";
}

std::optional<std::string> PLECommonTools::getNextUrlStringByHeaderInfo(
    const base::Value& headers) {
    // The usual spelling is looked up directly, and the headers are scanned only when that finds
    // nothing.
    base::Value link = headers.get("Link");
    if (link.isNil()) {
        // Header names are case-insensitive on the wire.
        for (const auto& [name, value] : headers.entries())
            if (base::compare(name, "link", base::CaseInsensitive) == 0) link = value;
    }
    if (link.isNil()) return std::nullopt;
    const std::string text = link.stringValue();
    // Keeps what stands before the first '>', then drops the opening '<': from "<list?page=2>;
    // rel=next" it takes "<list?page=2" and returns "list?page=2". The rel part is not examined,
    // so the first link in the header is the one returned. Without a '>' the whole text is kept.
    std::string first = text.substr(0, text.find('>'));
    if (base::utf16Length(first) >= 2)
        first = first.substr(base::utf8OffsetForUtf16Index(first, 1));
    if (StringTools::isEmptyString(base::Value(first))) return std::nullopt;
    return first;
}

// Works on a copied list and returns a new array, so the caller's array keeps its order, unlike
// NSMutableArray_Shuffling::shuffle.
base::Value PLECommonTools::shuffle(const base::Value& array) {
    std::vector<base::Value> items = array.items();
    const std::size_t n = items.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Place i takes one of the items not yet placed, itself included. With three items the
        // ranges are 0 to 2, 1 to 2 and just 2, so the bound n - i is never zero.
        const std::size_t j = i + base::Random::shared().uniform(static_cast<std::uint32_t>(n - i));
        std::swap(items[i], items[j]);
    }
    return base::Value::array(std::move(items));
}

base::Value PLECommonTools::getShuffledArray(const base::Value& array) {
    // A random order; shuffled directly rather than sorted with a coin-flip comparator, which a
    // sort algorithm is not required to survive.
    std::vector<base::Value> items = array.items();
    // The items are a copy here as well, and the result is a new array.
    base::Random::shared().shuffle(items);
    return base::Value::array(std::move(items));
}

// Parts are compared as numbers from the left, so "1.10" is newer than "1.9". The shorter version
// is filled up with zeros, which makes "1.2" and "1.2.0" equal, and equal versions answer false. A
// missing version on either side also gives false.
bool PLECommonTools::isVersion_newerThanVersion(const std::optional<std::string>& version,
                                                const std::optional<std::string>& other) {
    if (!version || !other) return false;
    std::vector<std::string> a = splitVersion(*version), b = splitVersion(*other);
    while (a.size() < b.size()) a.emplace_back("0");
    while (b.size() < a.size()) b.emplace_back("0");
    for (std::size_t i = 0; i < a.size(); ++i) {
        const std::int64_t x = base::Value(a[i]).longLongValue(),
                           y = base::Value(b[i]).longLongValue();
        // The first part that differs decides; later parts no longer count, so "2.0" is newer than
        // "1.9".
        if (x != y) return x > y;
    }
    return false;
}

// Removes the observer from the listed names only. Its registrations for other names stay, so an
// observer about to be destroyed has to list everything it observes or be removed in another way.
void PLECommonTools::removeObserver_forMessages(const void* observer,
                                                const std::vector<std::string>& names) {
    for (const std::string& name : names)
        base::NotificationCenter::defaultCenter().removeObserver(observer, name);
}

// --- Files
// ----------------------------------------------------------------------------------------

bool PLECommonTools::saveData_toFile(const base::Bytes& data, std::string_view path) {
    // A relative path would land wherever the process happens to run.
    if (path.empty() || path.front() != '/') return false;
    // A file that already exists proves that its folder does too, so the folder is created only
    // for a new file, and a failure there ends the save before anything is written.
    if (!base::FileManager::exists(path) &&
        !base::FileManager::createDirectory(base::deletingLastPathComponent(path)))
        return false;
    return base::FileManager::writeFileAtomically(path, data);
}

// A failed query also gives 0, so callers cannot tell it from a full disk.
std::int64_t PLECommonTools::getFreeSpace() {
    const auto free = base::FileManager::freeDiskSpace(base::Sandbox::root());
    return free ? static_cast<std::int64_t>(*free) : 0;
}

std::shared_ptr<const gfx::Image> PLECommonTools::getImageFromBundle(std::string_view name) {
    const base::Bundle& bundle = base::Bundle::main();
    // The name is tried as given first, for callers that include the extension, then as png and as
    // jpg. The first path found settles it: if that file does not load as an image, the remaining
    // types are not tried.
    for (std::string_view type :
         {std::string_view(), std::string_view("png"), std::string_view("jpg")}) {
        const std::string path = bundle.pathForResource(name, type);
        if (!path.empty()) return gfx::Image::fromFile(path);
    }
    return nullptr;
}

// --- Once-only flags
// ------------------------------------------------------------------------------

bool PLECommonTools::isEverDoneByKey_completion(std::string_view key,
                                                const std::function<void()>& completion) {
    // The teacher edition keeps its own flags, so one device can run both editions.
    const std::string flag = isTeacherVersion() ? "t-" + std::string(key) : std::string(key);
    auto& defaults = base::UserDefaults::standard();
    // Read before the flag is set, because the caller is told whether the thing had been done
    // before this call.
    const bool done = defaults.boolForKey(flag);
    if (!done) {
        defaults.setBool_forKey(true, flag);
        // Written out at once, before the completion runs, so the flag is already stored if the
        // completion does not return normally.
        defaults.synchronize();
    }
    // Runs on each call, not just the first. Work meant to happen once has to depend on the
    // returned value.
    if (completion) completion();
    return done;
}

// Asking also marks the key as done: the first call for a key returns false and later ones true.
bool PLECommonTools::isEverDoneByKey(std::string_view key) {
    return isEverDoneByKey_completion(key, nullptr);
}

// Returns the message of the first rule the text breaks, or nullopt when it is accepted. The order
// of the tests decides which message is shown for a text that breaks several. The name, if given,
// starts the message, and a missing text counts as empty.
std::optional<std::string> PLECommonTools::userInputRejectionMessage(
    const std::optional<std::string>& text, std::int64_t limitLength, bool allowSpecialCharacters,
    bool canEmpty, const std::optional<std::string>& name) {
    const std::string raw = text.value_or("");
    const std::string trimmed = StringTools::trimString(raw);
    // Limits under 10 are raised to 10, and the message further down quotes the raised number:
    // with limitLength 5, a text of 8 is accepted and one of 12 is told about 10.
    const std::int64_t limit = std::max<std::int64_t>(limitLength, 10);
    const std::string field = name.value_or("");
    // A text that trimming would shorten is refused, not quietly trimmed. Past this line raw and
    // trimmed have the same length.
    if (base::utf16Length(raw) != base::utf16Length(trimmed)) return field + "不支持空格";
    if (!allowSpecialCharacters && StringTools::checkStringIsContainSpecialCharacters(raw))
        return field + "不支持特殊字符";
    if (StringTools::checkStringIsContainsEmoji(trimmed)) return field + "不支持此类表情的使用";
    // Compared as doubles because the measured length may have a fraction: 10.5 is over a limit of
    // 10.
    if (StringTools::getTextRealLength(trimmed) > static_cast<double>(limit))
        return field + "不能多于" + std::to_string(limit) + "个字";
    if (trimmed.empty() && !canEmpty) return field + "不能为空";
    return std::nullopt;
}

// --- Store page
// -----------------------------------------------------------------------------------

void PLECommonTools::gotoRate() {
    // The configured app id comes first and the store page address second. With neither set,
    // nothing is opened.
    const std::string appId = base::Settings::string("appStoreAppId");
    if (!appId.empty()) return gotoRate(appId);
    // A deployment that names no app id still names its store page: the rating rows open that
    // rather than doing nothing.
    const std::string page = base::Settings::string("appStoreUrl");
    if (!page.empty()) ui::Application::sharedApplication().openURL(page);
}

void PLECommonTools::gotoRate(std::string_view appId) {
    // The id is percent-encoded so that no character in it can alter the rest of the address.
    ui::Application::sharedApplication().openURL("itms-apps://itunes.apple.com/app/id" +
                                                 base::percentEncode(appId));
}
