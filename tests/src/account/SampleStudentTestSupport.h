#pragma once
// Signs the local service's sample student in the way a login leaves the app: the student
// edition, the name, token and user id saved, the student's folder made and the store opened.

#include <string>

#include "../EditionTestSupport.h"
#include "base/UserDefaults.h"
#include "base/Value.h"
#include "devserver/Server.h"
#include "gtest/gtest.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/state/PathTools.h"
#include "src/storage/StudentStorageWrapper.h"

namespace samplestudent {

inline void signIn(devserver::Server& server) {
    editiontest::useStudentEdition();
    CommonGlobal::sharedInstance().setCurrentUsername(std::string("student"));
    CommonInfoPersistenceManager::saveUsername(std::string("student"));
    CommonInfoPersistenceManager::saveTokenId(server.issueToken("student"));
    CommonInfoPersistenceManager::saveUserId(base::Value(2001));
    ASSERT_TRUE(PathTools::createUserStorageInfoPath());
    StudentStorageWrapper::sharedInstance()->initStorage();
}

}  // namespace samplestudent
