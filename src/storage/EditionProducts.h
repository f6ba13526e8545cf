#pragma once
// EditionProducts: what the edition's factory makes, for the stores' checks that run below the
// shell that owns the factories (NewInfoChecker): the edition's server communicator as a store
// request, its course-information cache and its store. The shell implements it and installs it
// at launch (PelinorFactory::registerEditionProducts). With none installed, or when a maker
// answers nothing (the student edition has no factory), the checker has no communicator and
// checks nothing.

#include <memory>

#include "base/Installed.h"
#include "src/storage/StoreRequest.h"

class PLECourseInfoCacheManager;
class StorageWrapperBase;

class EditionProducts : public base::Installed<EditionProducts> {
  public:
    virtual std::shared_ptr<StoreRequest> createServerCommunicator(
        StoreRequest::Callbacks callbacks) = 0;
    virtual std::shared_ptr<PLECourseInfoCacheManager> createCourseInfoCacheManager() = 0;
    virtual std::shared_ptr<StorageWrapperBase> createStorageWrapper() = 0;
};
