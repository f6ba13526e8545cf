#pragma once
// EditionCommunicators: the edition's server communicator, made by the factory of the shell
// above, for the requests of the account information (AccountInfoGetter) and of the class
// reviews (AuditViewController). The shell implements it and installs it at launch
// (PelinorFactory::registerEditionProducts). With none installed, or when it makes none, those
// requests go through the base communicator, which serves them in both editions.

#include <memory>

#include "base/Installed.h"

class ServerCommunicator;

class EditionCommunicators : public base::Installed<EditionCommunicators> {
  public:
    virtual std::shared_ptr<ServerCommunicator> makeServerCommunicator() = 0;
};
