#pragma once
// The REST client of the running edition (the teacher's or the student's), for the account
// screens that make their own client when they load.

#include <memory>

class ServerCommunicator;

std::shared_ptr<ServerCommunicator> makeEditionServerCommunicator();
