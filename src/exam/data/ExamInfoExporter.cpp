/*
 * Packs the selection store into a zip and offers it as an attachment on a mail screen.
 * makeMailByContent_bookName checks for a mail account and a presenter, fills in the mail, has
 * zipOneEntry compress the store's bytes and attaches the result. The exporter is also the mail's
 * delegate: the finish callback deletes the archive and closes the screen, and the destructor
 * deletes the file if that callback has not come.
 */
#include "src/exam/data/ExamInfoExporter.h"

#include <unistd.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>

#include "base/FileManager.h"
#include "base/Settings.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/exam/data/ExamItemInfoManager.h"
#include "src/storage/TeacherStorageWrapper.h"
#include "ui/ViewController.h"

namespace {

// A scratch file for minizip, which writes archives to files only; removed by the caller.
std::string scratchZipPath() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "pelinor-export-XXXXXX").string();
    // mkstemp fills in the six X characters in place and creates the file, so the name is already
    // taken. The descriptor is closed at once because minizip opens the file by its path.
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) return {};
    ::close(fd);
    return pattern;
}

}  // namespace

std::shared_ptr<ExamInfoExporter> ExamInfoExporter::initWithPresentViewController(
    const std::shared_ptr<ui::ViewController>& presentVC) {
    // The constructor is private, so make_shared cannot reach it. The object must still be owned
    // by a shared pointer, since the mail step calls shared_from_this.
    std::shared_ptr<ExamInfoExporter> exporter(new ExamInfoExporter());
    exporter->presentVC_ = presentVC;
    return exporter;
}

ExamInfoExporter::~ExamInfoExporter() {
    // The mail object is shared and can outlive the exporter, so it must not keep a delegate that
    // is being destroyed.
    if (mc_) mc_->setMailComposeDelegate({});
    if (!zipFilePath_.empty()) base::FileManager::remove(zipFilePath_);
}

std::vector<std::string> ExamInfoExporter::recipients() {
    const base::Value mail = base::Settings::get("mail");
    // A deployment without addresses of its own for exports sends them to its support, the
    // addresses of the question-bank reports.
    base::Value list = mail.get("examExportRecipients");
    // Only a setting that is not an array falls back; an empty array is kept and gives a mail
    // without recipients.
    if (!list.isArray()) list = mail.get("questionBankReportRecipients");
    std::vector<std::string> to;
    for (const base::Value& address : list.items()) {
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

std::vector<std::uint8_t> ExamInfoExporter::zipOneEntry(const std::string& name,
                                                        const std::vector<std::uint8_t>& data) {
    const std::string path = scratchZipPath();
    if (path.empty()) return {};
    bool written = false;
    if (zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE)) {
        // A fixed time stamp: the same store gives the same archive.
        zip_fileinfo info{};
        // The month stays 0, which is January here, while days count from 1, so the stamp is 1
        // January 1980, the earliest date a zip entry can hold.
        info.tmz_date.tm_year = 1980;
        info.tmz_date.tm_mday = 1;
        // The chain stops at the first step that fails. Empty data skips the write but still opens
        // and closes the entry.
        written =
            zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                  Z_DEFLATED, Z_DEFAULT_COMPRESSION,
                                  data.size() >= 0xFFFFFFFFull) == ZIP_OK &&
            (data.empty() ||
             zipWriteInFileInZip(zip, data.data(), static_cast<unsigned>(data.size())) == ZIP_OK) &&
            zipCloseFileInZip(zip) == ZIP_OK;
        // zipClose stands first in the condition so that the handle is released even after a
        // failed step; with written in front, a failure would skip the call.
        written = zipClose(zip, nullptr) == ZIP_OK && written;
    }
    std::vector<std::uint8_t> archive;
    if (written) {
        if (auto bytes = base::FileManager::readFile(path)) archive = std::move(*bytes);
    }
    // The scratch file is removed on success and failure alike, after its bytes have been read.
    base::FileManager::remove(path);
    return archive;
}

bool ExamInfoExporter::makeMailByContent_bookName(const std::string& content,
                                                  const std::string& bookName) {
    // Both checks come before the mail is made, so a false return leaves mc_ and zipFilePath_ as
    // they were.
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
    if (!source.empty()) {
        if (auto data = base::FileManager::readFile(source)) bytes = std::move(*data);
        // The path is recorded before the file is written, so the callback or the destructor can
        // clean up even when a later step fails.
        zipFilePath_ = source + ".zip";
        const std::vector<std::uint8_t> archive = zipOneEntry(name, bytes);
        if (!archive.empty() && base::FileManager::writeFileAtomically(zipFilePath_, archive)) {
            // The attachment is what was read back from disk. If the archive, its file or this
            // read fails, the mail still opens, without an attachment.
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
    if (!zipFilePath_.empty()) base::FileManager::remove(zipFilePath_);
    // An empty path marks the archive as gone, so the destructor does not try to remove it again.
    zipFilePath_.clear();
    if (mc_) mc_->dismissViewControllerAnimated(true);
}
