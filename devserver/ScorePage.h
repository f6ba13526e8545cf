#pragma once
// The score page of the service's web site: what "GET /wechat/lookup?id=<user id>" shows of one
// student (his credits, today's, his level and the lessons of his study history), the way a
// parent looks it up. The page is the service's own HTML; every text from the records is
// escaped.

#include <string>

#include <nlohmann/json_fwd.hpp>

namespace devserver {

// `account`: the student's account; `card`: StudentState::scoreCard of it.
std::string scorePageHtml(const nlohmann::json& account, const nlohmann::json& card);
// The page for an id that names no student.
std::string scorePageNotFoundHtml();

}  // namespace devserver
