/*
 * Mails the exam selection store as an attachment, packed into a zip archive that is built in
 * memory here. TeacherBookView reaches it through two registered hooks, one that deletes a
 * lesson's selections and one that opens the mail. For a mail, the store's file is read, wrapped
 * as a single entry, written beside the source, read back and attached before the composer is
 * presented. The archive's path is remembered until the composer finishes or the exporter is
 * destroyed, whichever comes first, and the file is removed then.
 */
#include "src/exam/ExamInfoExporter.h"

#include <array>

#include "base/FileManager.h"
#include "base/Settings.h"
#include "src/Common/CommonGlobal.h"
#include "src/Common/PLECommonTools.h"
#include "src/exam/ExamItemInfoManager.h"
#include "src/library/TeacherBookView.h"
#include "src/storage/TeacherStorageWrapper.h"
#include "ui/ViewController.h"

namespace {

// CRC-32 remainder of each byte value, computed once on first use. Each of the eight steps shifts
// right and, if the bit shifted out was 1, mixes in the polynomial. For n = 128 seven plain shifts
// leave 1, and the eighth gives 0xEDB88320.
const std::array<std::uint32_t, 256>& zipCrcTable() {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

// Starts from all ones and inverts at the end, as the zip format requires of its checksum. Empty
// data gives 0.
std::uint32_t zipCrc32(const std::vector<std::uint8_t>& data) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::uint8_t byte : data) c = zipCrcTable()[(c ^ byte) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Zip fields are little-endian whatever the device's byte order. Bits above the lower 16 are
// dropped.
void zipPut16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

// Low half first, so 0x04034b50 is written as the bytes 50 4B 03 04, which begin with "PK".
void zipPut32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    zipPut16(out, v & 0xFFFF);
    zipPut16(out, v >> 16);
}

}  // namespace

std::shared_ptr<ExamInfoExporter> ExamInfoExporter::initWithPresentViewController(
    const std::shared_ptr<ui::ViewController>& presentVC) {
    std::shared_ptr<ExamInfoExporter> exporter(new ExamInfoExporter());
    // The presenter is held weakly, so it may be gone by the time a mail is made;
    // makeMailByContent_bookName checks for that.
    exporter->presentVC_ = presentVC;
    return exporter;
}

ExamInfoExporter::~ExamInfoExporter() {
    // The composer may still be on screen when the exporter goes, so it is detached from its
    // delegate first.
    if (mc_) mc_->setMailComposeDelegate({});
    if (!zipFilePath_.empty()) base::FileManager::remove(zipFilePath_);
}

// The hooks capture nothing and need no exporter to exist. The mailer makes one per mail and
// returns it as an untyped handle, for the caller to hold while the mail is open; the handle is
// non-null even when no mail could be shown.
void ExamInfoExporter::registerTeacherBookViewHooks() {
    TeacherBookView::setExamInfoRemover([](const std::string& categoryId) {
        ExamItemInfoManager::sharedInstance().deleteInfoByCategoryId(categoryId);
    });
    TeacherBookView::setExamMailer([](const std::shared_ptr<ui::ViewController>& presenter,
                                      const std::string& content,
                                      const std::string& bookName) -> std::shared_ptr<void> {
        auto exporter = initWithPresentViewController(presenter);
        exporter->makeMailByContent_bookName(content, bookName);
        return exporter;
    });
}

std::vector<std::string> ExamInfoExporter::recipients() {
    const base::Value mail = base::Settings::get("mail");
    // A deployment without addresses of its own for exports sends them to its support, the
    // addresses of the question-bank reports.
    base::Value list = mail.get("examExportRecipients");
    // Only a missing or non-array setting falls back. An empty array counts as a setting and gives
    // no recipients.
    if (!list.isArray()) list = mail.get("questionBankReportRecipients");
    std::vector<std::string> to;
    for (const base::Value& address : list.items()) {
        // Entries that are not text, or are empty, are skipped.
        if (auto text = address.asString(); text && !text->empty()) to.emplace_back(*text);
    }
    return to;
}

std::string ExamInfoExporter::entryName() {
    const auto& user = CommonGlobal::sharedInstance().currentUsername();
    // The name travels inside the archive: a name with path parts would unpack elsewhere.
    if (!user || user->empty() || !base::isSafePathSegment(*user + ".realm"))
        return "examCacheInfo.realm";
    return *user + ".realm";
}

// The data is stored uncompressed, so both size fields hold the same number. Sizes and offsets are
// 32-bit, which limits the archive to less than 4 GiB. A 7-byte name with 100 bytes of data gives
// 30 + 7 + 100 = 137 bytes, then a directory of 46 + 7 = 53 and an end record of 22, 212 in all.
std::vector<std::uint8_t> ExamInfoExporter::zipOneEntry(const std::string& name,
                                                        const std::vector<std::uint8_t>& data) {
    const std::uint32_t crc = zipCrc32(data);
    const auto size = static_cast<std::uint32_t>(data.size());
    const auto nameLength = static_cast<std::uint32_t>(name.size());
    // Flag bit 11 declares the entry name to be UTF-8, which user names outside ASCII need. It is
    // set in both headers, which have to agree.
    constexpr std::uint32_t kUtf8Names = 1u << 11;
    std::vector<std::uint8_t> out;
    // Local file header, stored (method 0).
    zipPut32(out, 0x04034b50);
    zipPut16(out, 20);
    zipPut16(out, kUtf8Names);
    zipPut16(out, 0);
    zipPut16(out, 0);
    // Packed as year since 1980, month and day: 0x21 is 1 << 5 | 1, month 1 and day 1. A plain 0
    // would mean month 0 and day 0, which is no date.
    zipPut16(out, 0x21);  // 1980-01-01
    zipPut32(out, crc);
    zipPut32(out, size);
    zipPut32(out, size);
    zipPut16(out, nameLength);
    zipPut16(out, 0);
    out.insert(out.end(), name.begin(), name.end());
    out.insert(out.end(), data.begin(), data.end());
    // Taken before the directory is appended: the end record has to point at its first byte.
    const auto centralOffset = static_cast<std::uint32_t>(out.size());
    // Central directory entry.
    zipPut32(out, 0x02014b50);
    // Written twice, as the version that made the entry and the version needed to unpack it; the
    // local header has only the second.
    zipPut16(out, 20);
    zipPut16(out, 20);
    zipPut16(out, kUtf8Names);
    zipPut16(out, 0);
    zipPut16(out, 0);
    zipPut16(out, 0x21);
    zipPut32(out, crc);
    zipPut32(out, size);
    zipPut32(out, size);
    zipPut16(out, nameLength);
    zipPut16(out, 0);
    zipPut16(out, 0);
    zipPut16(out, 0);
    zipPut16(out, 0);
    zipPut32(out, 0);
    // Offset of the local header, 0 because the only entry opens the archive.
    zipPut32(out, 0);
    out.insert(out.end(), name.begin(), name.end());
    // Measured before the end record is added, which doesn't count as part of the directory.
    const auto centralSize = static_cast<std::uint32_t>(out.size()) - centralOffset;
    // End of central directory.
    zipPut32(out, 0x06054b50);
    zipPut16(out, 0);
    zipPut16(out, 0);
    // Entries on this disk, then entries in total.
    zipPut16(out, 1);
    zipPut16(out, 1);
    zipPut32(out, centralSize);
    zipPut32(out, centralOffset);
    zipPut16(out, 0);
    return out;
}

// Returns false, with nothing presented, when the device can't send mail or the presenter is gone.
// True means the composer was put up, not that a mail was sent.
bool ExamInfoExporter::makeMailByContent_bookName(const std::string& content,
                                                  const std::string& bookName) {
    if (!services::MailComposeViewController::canSendMail()) {
        PLECommonTools::showMsgBox_title(kNoMailAccountMessage, kNoMailAccountTitle);
        return false;
    }
    auto presenter = presentVC_.lock();
    if (!presenter) return false;
    mc_ = services::MailComposeViewController::create();
    mc_->setMailComposeDelegate(
        std::static_pointer_cast<services::MailComposeViewControllerDelegate>(shared_from_this()));
    mc_->setSubject(bookName);
    mc_->setToRecipients(recipients());
    mc_->setMessageBody_isHTML(content, false);

    // The selection store the exam screens keep; the archive sits beside it while the mail is
    // open.
    const std::string source = TeacherStorageWrapper::getRealmPath();
    const std::string name = entryName();
    std::vector<std::uint8_t> bytes;
    // The attachment is optional: without a store path, or when the archive can't be written or
    // read back, the composer still opens with subject, recipients and text.
    if (!source.empty()) {
        if (auto data = base::FileManager::readFile(source)) bytes = std::move(*data);
        // Remembered before the write, so that both cleanups know the path however the write ends.
        zipFilePath_ = source + ".zip";
        const std::vector<std::uint8_t> archive = zipOneEntry(name, bytes);
        if (base::FileManager::writeFileAtomically(zipFilePath_, archive)) {
            if (auto written = base::FileManager::readFile(zipFilePath_))
                mc_->addAttachmentData_mimeType_fileName(std::move(*written), "application/zip",
                                                         name + ".zip");
        }
    }
    presenter->presentViewController(mc_, true);
    return true;
}

void ExamInfoExporter::mailComposeController_didFinishWithResult_error(
    services::MailComposeViewController&, services::MailComposeResult, const std::string&) {
    // Sent, saved, cancelled and failed all end alike. The attachment was handed over as bytes, so
    // the file is no longer needed; clearing the path keeps the destructor from deleting at that
    // place a second time.
    if (!zipFilePath_.empty()) base::FileManager::remove(zipFilePath_);
    zipFilePath_.clear();
    if (mc_) mc_->dismissViewControllerAnimated(true);
}
