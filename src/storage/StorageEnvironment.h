#pragma once
// StorageEnvironment: what the stores read of the rest of the app in one place: the logged-in
// user, the selected server host, the edition and the folders formed from them, the removal of a
// downloaded resource's files, and the version-info ids of the current catalog. Class operations
// only.

#include <optional>
#include <string>
#include <string_view>

class StorageEnvironment {
  public:
    StorageEnvironment() = delete;

    static bool isTeacherEdition();
    // The logged-in user's name, "" while nobody is logged in.
    static std::string currentUsername();
    static bool hasLoggedInUser();
    static std::optional<std::string> currentServerHost();
    // The host of the production server (id 1 of the server list), "" when the list lacks it.
    static std::string productionServerHost();

    static std::string documentsFolder();
    // The user's folder, "" when there is none (nobody logged in, no server selected).
    static std::string userFolder();
    // The server host's folder inside the edition folder, "" when no server is selected.
    static std::string hostFolder();

    // Removes the stored file of a resource (or its ".mp4" / ".mp3" variant). Only resource ids
    // (32 hex digits) name files; anything else removes nothing.
    static void removeResourceFiles(std::string_view resourceId);

    // "<catalog id>-BookShelfVersionInfo" of the edition's current catalog, and
    // "<catalog id>-CustomizeBookVersionInfo" of the teacher's; nullopt while that catalog id is
    // not positive.
    static std::optional<std::string> getBookShelfInfoVersionId();
    static std::optional<std::string> getCustomizeBookInfoVersionId();
};
