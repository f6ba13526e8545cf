#include "devserver/RestRoutes.h"

#include "devserver/AuditRecords.h"
#include "devserver/ObjectStorage.h"
#include "devserver/PushChannel.h"

#include "base/Crypto.h"
#include "base/Strings.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

#include <nlohmann/json.hpp>

namespace devserver {

namespace {
using json = nlohmann::json;

const std::string kIdPattern = R"(([A-Za-z0-9_\-]{1,64}))";

RestReply reply(const json& doc, int status = 200) {
    RestReply r;
    r.status = status;
    r.body = doc.dump(-1, ' ', false, json::error_handler_t::replace);
    return r;
}

// Echoes the form fields (repeated keys as lists) so tests can read back what arrived.
json formEcho(const RecordedRequest& rec) {
    json fields = json::object();
    for (const auto& [key, value] : rec.form) {
        if (!fields.contains(key)) {
            fields[key] = value;
        } else {
            if (!fields[key].is_array()) fields[key] = json::array({fields[key]});
            fields[key].push_back(value);
        }
    }
    return fields;
}

bool hasField(const RecordedRequest& rec, std::string_view name) {
    for (const auto& [key, value] : rec.form)
        if (key == name) return true;
    return false;
}

// A whole decimal number (an optional leading '-'), nothing else.
std::optional<std::int64_t> parseInteger(const std::string& text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

RestHandler success() {
    return [](const RecordedRequest& rec, const std::vector<std::string>&) {
        return reply({{"code", "success"}, {"received", formEcho(rec)}});
    };
}

RestHandler fixed(json doc) {
    return [doc = std::move(doc)](const RecordedRequest&, const std::vector<std::string>&) {
        return reply(doc);
    };
}
}  // namespace

std::vector<RestRoute> restRoutes(CoinKeeper coins, std::shared_ptr<PushChannel> push,
                                  UserOfToken userOfToken, std::shared_ptr<AuditRecords> audits) {
    std::vector<RestRoute> routes;
    auto add = [&](std::string method, std::string pattern, bool token, RestHandler handler) {
        routes.push_back(
            RestRoute{std::move(method), std::move(pattern), token, std::move(handler)});
    };
    auto addForAccount = [&](std::string pattern, AccountRestHandler handler) {
        routes.push_back(RestRoute{"POST", std::move(pattern), true, {}, std::move(handler)});
    };
    // The id of the user whose token the request carries, if any.
    auto caller = [userOfToken](const RecordedRequest& rec) -> std::optional<std::int64_t> {
        if (!userOfToken) return std::nullopt;
        return userOfToken(rec.queryValue("access_token"));
    };

    // --- account ---
    add("POST", "/user/changeNickname", true,
        [](const RecordedRequest& rec, const std::vector<std::string>&) {
            return reply({{"code", "success"}, {"nickname", rec.formValue("name")}});
        });
    // Refusals come back as 200 with an "error" text, the way the service's clients expect them;
    // the sample accounts are read-only, so an accepted change is answered but not kept.
    addForAccount("/user/changePassword",
                  [](const RecordedRequest& rec, const json& account, const json&) {
                      const std::string current = rec.formValue("password");
                      const std::string next = rec.formValue("newPassword");
                      const std::size_t length = base::utf16Length(next);
                      if (current != account.value("password", ""))
                          return reply({{"error", "原始密码错误"}});
                      if (length < 6) return reply({{"error", "新密码至少需要6位"}});
                      if (length > 32) return reply({{"error", "新密码不能多于32位"}});
                      if (next == current) return reply({{"error", "新旧密码不能一样"}});
                      return reply({{"code", "success"}});
                  });
    addForAccount("/user/profile", [coins](const RecordedRequest& rec, const json& account,
                                           const json& accounts) {
        json answer = {{"code", "success"}, {"received", formEcho(rec)}};
        // A student's coin report: the increment adds to the coins the service keeps for him
        // (without a keeper, to the total the report names).
        if (hasField(rec, "increment")) {
            const auto gold = parseInteger(rec.formValue("gold"));
            const auto increment = parseInteger(rec.formValue("increment"));
            if (!gold || !increment) return reply({{"error", "gold and increment"}}, 400);
            const bool kept = coins && account.value("user_role", "") == "student";
            answer["gold"] =
                kept ? coins(account, *increment, rec.header("Request-ID")) : *gold + *increment;
        }
        if (hasField(rec, "realname")) {
            const std::string name = base::trimmed(rec.formValue("realname"));
            if (name.empty()) return reply({{"error", "真实姓名不能为空"}});
            if (base::utf16Length(name) > 32) return reply({{"error", "真实姓名过长"}});
            answer["real_name"] = name;
        }
        if (hasField(rec, "email")) {
            const std::string email = rec.formValue("email");
            const auto at = email.find('@');
            if (at == std::string::npos || at == 0 || email.find('.', at) == std::string::npos)
                return reply({{"error", "邮箱格式不正确"}});
            const std::string wanted = base::lowercased(email);
            if (accounts.is_array()) {
                for (const auto& other : accounts) {
                    if (other.value("id", 0) == account.value("id", 0)) continue;
                    if (base::lowercased(other.value("email", "")) == wanted)
                        return reply({{"error", "该邮箱已被其他帐号绑定"}});
                }
            }
            answer["email"] = email;
        }
        // A new avatar's object key comes back as the address the storage serves it from.
        if (!rec.formValue("figure").empty())
            answer["figure_url"] = "http://" + rec.header("Host") + ObjectStorage::kRoutePrefix +
                                   "/pelinor-local/" + rec.formValue("figure");
        return reply(answer);
    });
    add("GET", "/register", false, [](const RecordedRequest& rec, const std::vector<std::string>&) {
        if (rec.hasQuery("username"))
            return reply({{"exists", rec.queryValue("username") == "teacher"}});
        return reply({{"valid", rec.queryValue("invcode") == "PELINOR2024"}});
    });

    // --- device, push, notifications ---
    add("POST", "/device/add_device", false,
        [push](const RecordedRequest& rec, const std::vector<std::string>&) {
            const std::string mark = rec.formValue("deviceMark");
            if (mark.empty()) return reply({{"error", "deviceMark"}}, 400);
            if (push) push->addDevice(mark);
            return reply({{"code", "success"}, {"received", formEcho(rec)}});
        });
    // A device nobody is bound to takes a push address from anyone (it registers before its
    // first login); once users are bound to it, only their login changes where their notices go.
    add("POST", "/token/addtoken", false,
        [push, caller](const RecordedRequest& rec, const std::vector<std::string>&) {
            const std::string type = rec.formValue("type");
            if (type != "APNS_TOKEN" && type != "JPUSH_TOKEN")
                return reply({{"error", "type"}}, 400);
            const auto bound = push ? push->usersBoundTo(rec.formValue("deviceMark"))
                                    : std::vector<std::int64_t>{};
            if (!bound.empty()) {
                const auto user = caller(rec);
                if (!user) return reply({{"error", "the device's user must be signed in"}}, 401);
                if (std::find(bound.begin(), bound.end(), *user) == bound.end())
                    return reply({{"error", "not your device"}}, 403);
            }
            if (push && !push->addToken(rec.formValue("deviceMark"), type, rec.formValue("token")))
                return reply({{"error", "unknown device or empty token"}}, 400);
            return reply({{"code", "success"}, {"received", formEcho(rec)}});
        });
    // Only the signed-in user binds himself to a device.
    addForAccount("/relationship/(bind|unbind)",
                  [push](const RecordedRequest& rec, const json& account, const json&) {
                      const auto userId = parseInteger(rec.formValue("userId"));
                      if (!userId || *userId != account.value("id", std::int64_t{0}))
                          return reply({{"error", "not your account"}}, 403);
                      // A device bound to somebody else stays his until he unbinds it.
                      if (push) {
                          if (rec.path == "/relationship/unbind")
                              push->unbind(*userId, rec.formValue("deviceMark"));
                          else if (!push->bind(*userId, rec.formValue("deviceMark")))
                              return reply({{"error", "the device is bound to another user"}}, 403);
                      }
                      return reply({{"code", "success"}, {"received", formEcho(rec)}});
                  });
    // The unread notices: the samples, then what happened to the user in this run; one that a
    // client reported consumed is no longer listed for the rest of the server's run, as the
    // service forgets a read notice.
    struct ConsumedNotices {
        std::mutex mutex;
        std::map<std::int64_t, std::set<std::string>> ids;  // per account
    };
    auto consumed = std::make_shared<ConsumedNotices>();
    routes.push_back(RestRoute{
        "GET",
        "/notification/list",
        true,
        {},
        [consumed, push](const RecordedRequest&, const json& account, const json&) {
            json notices =
                json::array({{{"id", 7}, {"type", "COURSE_RECOMMEND"}, {"source", "c-101"}},
                             {{"id", 9},
                              {"type", "VERIFY_PASS"},
                              {"source", ""},
                              {"body", "您的教师身份认证已通过，现在可以使用全部教师功能了。"}}});
            if (push)
                for (const auto& notice : push->noticesOf(account.value("id", std::int64_t{0})))
                    notices.push_back(notice);
            json unread = json::array();
            std::lock_guard lock(consumed->mutex);
            const auto& read = consumed->ids[account.value("id", std::int64_t{0})];
            for (const auto& notice : notices)
                if (!read.count(std::to_string(notice.value("id", 0)))) unread.push_back(notice);
            return reply(unread);
        }});
    addForAccount("/notification/consume", [consumed](const RecordedRequest& rec,
                                                      const json& account, const json&) {
        const auto ids = rec.formValues("id");
        std::lock_guard lock(consumed->mutex);
        consumed->ids[account.value("id", std::int64_t{0})].insert(ids.begin(), ids.end());
        return reply({{"consumed", ids}});
    });

    // --- chat accounts and friends ---
    add("POST", "/easemob/retry", true, success());
    // The caller's chat friends: a teacher's are the sample students, a student's the sample
    // teachers, each under the chat account the chat server knows it by.
    routes.push_back(RestRoute{
        "GET",
        "/user/relationship/easemob",
        true,
        {},
        [](const RecordedRequest&, const json& account, const json& accounts) {
            const std::string myRole = account.value("user_role", "");
            json friends = json::array();
            std::set<std::string> listed;  // an account listed twice in the samples counts once
            for (const auto& other : accounts) {
                const std::string role = other.value("user_role", "");
                const std::string chatName = other.value("easemob_username", "");
                if (role.empty() || role == myRole || chatName.empty() ||
                    !listed.insert(chatName).second)
                    continue;
                friends.push_back({{"id", other.value("id", 0)},
                                   {"username", other.value("username", "")},
                                   {"nickname", other.value("nickname", "")},
                                   {"real_name", other.value("realname", "")},
                                   {"easemob_username", other.value("easemob_username", "")},
                                   {"figure_url", other.value("figure_url", "")},
                                   {"user_type", role == "teacher" ? "TEACHER" : "STUDENT"}});
            }
            return reply(friends);
        }});
    add("GET", "/easemob/get_user_info", true,
        [](const RecordedRequest& rec, const std::vector<std::string>&) {
            json users = json::array();
            for (const auto& [key, value] : rec.query) {
                if (key == "user_names")
                    users.push_back({{"easemob_username", value}, {"nickname", value}});
            }
            return reply(users);
        });

    // --- courses on the bare host, upload policy, load balancer check ---
    add("GET", "/pebase/lesson/" + kIdPattern + "/data", true, fixed(json::array()));
    // Class pictures: a policy for keys under "class/", and where the picture will be shown.
    add("GET", "/osspolicy", true, [](const RecordedRequest& rec, const std::vector<std::string>&) {
        const std::string bucket = "pelinor-local";
        json policy = {{"bucket", bucket},
                       {"policy", ObjectStorage::policyFor(bucket, "class/")},
                       {"region", "oss-local.pelinor.invalid"}};
        json answer = {{"service", "oss"}, {"oss", policy}};
        if (rec.hasQuery("key")) {
            policy["key"] = rec.queryValue("key");
            answer["oss"] = policy;
            answer["preview"] = "http://" + rec.header("Host") + ObjectStorage::kRoutePrefix + "/" +
                                bucket + "/" + rec.queryValue("key");
        }
        return reply(answer);
    });
    add("GET", "/", false, [](const RecordedRequest&, const std::vector<std::string>&) {
        RestReply r;
        r.body = "ok";
        r.contentType = "text/plain";
        return r;
    });

    // --- in-house audit and tags ---
    // Review items per review id (AuditRecords.h has the sample ids); a new status is kept for
    // the rest of the server's run. An item the table does not know is answered without being
    // kept, so a client can still be exercised with any item id.
    if (!audits) audits = std::make_shared<AuditRecords>();
    add("GET", "/manager/audit/" + kIdPattern, false,
        [audits](const RecordedRequest&, const std::vector<std::string>& c) {
            return reply(audits->itemsOf(c.at(1)));
        });
    // A decision needs a login, and is made in the signed-in reviewer's own name; another
    // reviewer's decision stands unless a review leader changes it.
    addForAccount(
        "/manager/audit", [audits](const RecordedRequest& rec, const json& account, const json&) {
            const auto itemId = parseInteger(rec.formValue("id"));
            const auto status = parseInteger(rec.formValue("status"));
            if (!itemId || !status || *status < -1 || *status > 2)
                return reply({{"error", "bad id or status"}}, 400);
            const std::string reviewer = account.value("username", "");
            const std::string named = rec.formValue("username");
            if (!named.empty() && base::lowercased(named) != base::lowercased(reviewer))
                return reply({{"error", "a decision is made in one's own name"}}, 403);
            const std::int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                         std::chrono::system_clock::now().time_since_epoch())
                                         .count();
            const auto kept = audits->update(*itemId, static_cast<int>(*status), reviewer, now);
            if (kept.outcome == AuditRecords::Outcome::NotYours)
                return reply({{"error", "the item was reviewed by " + kept.reviewer}}, 403);
            return reply({{"status", *status}, {"operator", reviewer}, {"lastModified", now}});
        });
    routes.back().role = "teacher";  // the editors review in the teacher edition
    add("GET", "/manager/l/" + kIdPattern + "/" + kIdPattern + "/tags", false,
        fixed(json::array({"grammar", "animals"})));
    add("POST", "/manager/l/" + kIdPattern + "/" + kIdPattern + "/tags", false, success());
    add("POST", "/manager/tag", false, fixed(json::array({"animals", "alphabet"})));

    // --- teacher course endpoints ---
    add("GET", "/pebase/book/lesson/recommend/not", true, fixed(json::array()));
    // The teaching guide: sections of articles, each article a page of this service.
    add("GET", "/article/get_all", true,
        [](const RecordedRequest& rec, const std::vector<std::string>&) {
            const std::string base = "http://" + rec.header("Host") + "/web/";
            auto article = [&](const char* title, const char* page) {
                return json{{"title", title}, {"url", base + page}};
            };
            return reply(json::array(
                {{{"articleContentList",
                   json::array({article("第一课：点名与课堂节奏", "guide-1.html"),
                                article("第二课：用录音比较发音，让学生听到自己的进步和不足",
                                        "guide-2.html")})}},
                 {{"articleContentList",
                   json::array({article("第三课：布置与批改考试", "guide-3.html")})}}}));
        });
    // A verification is the caller's own: a "user_id" naming anybody else is refused.
    auto namesSomebodyElse = [](const RecordedRequest& rec, const json& account) {
        const std::string named =
            rec.hasQuery("user_id") ? rec.queryValue("user_id") : rec.formValue("user_id");
        return !named.empty() && parseInteger(named) != account.value("id", std::int64_t{0});
    };
    routes.push_back(RestRoute{
        "GET",
        "/authentication",
        true,
        {},
        [namesSomebodyElse](const RecordedRequest& rec, const json& account, const json&) {
            if (namesSomebodyElse(rec, account))
                return reply({{"error", "a verification is one's own"}}, 403);
            return reply({{"status", "VERIFY_PASS"}, {"msg", "您已通过教师身份认证。"}});
        }});
    // A verification request is judged at once: the result is a notice for the teacher.
    addForAccount("/authentication", [push, namesSomebodyElse](const RecordedRequest& rec,
                                                               const json& account, const json&) {
        if (namesSomebodyElse(rec, account))
            return reply({{"error", "a verification is one's own"}}, 403);
        const std::string body = "您的教师身份认证已通过，现在可以使用全部教师功能了。";
        if (push)
            push->notify(account.value("id", std::int64_t{0}),
                         {{"type", "VERIFY_PASS"}, {"source", ""}, {"body", body}}, "身份认证结果",
                         body);
        return reply({{"code", "success"}, {"received", formEcho(rec)}});
    });
    add("GET", "/tag_status", true,
        [](const RecordedRequest& rec, const std::vector<std::string>&) {
            json states = json::array();
            for (const auto& [key, value] : rec.query) {
                if (key == "course_ids")
                    states.push_back({{"course_id", value}, {"tagged", false}});
            }
            return reply(states);
        });
    add("GET", "/intelligence_course/tag/query", true,
        [](const RecordedRequest& rec, const std::vector<std::string>&) {
            return reply({{"courseid", rec.queryValue("courseid")}, {"tags", json::array()}});
        });
    add("POST", "/intelligence_course/tag/save/" + kIdPattern, true,
        [](const RecordedRequest& rec, const std::vector<std::string>&) {
            return reply({{"code", "success"}, {"bytes", rec.body.size()}});
        });

    // --- feedback: each account's conversation with the service, kept for the server's run ---
    // A message is text (up to 500 characters) and may carry a JPEG or PNG picture (Base64 in
    // "picture", up to 4 MB); the service answers every message at once. Pictures are served
    // under a random name, without a token, as the object storage serves its objects.
    struct FeedbackBook {
        std::mutex mutex;
        std::map<std::int64_t, json> conversations;   // account id -> messages
        std::map<std::string, std::string> pictures;  // name -> bytes
        std::int64_t nextId = 1;
    };
    auto feedback = std::make_shared<FeedbackBook>();
    routes.push_back(RestRoute{
        "GET",
        "/feedback",
        true,
        {},
        [feedback](const RecordedRequest&, const json& account, const json&) {
            std::lock_guard lock(feedback->mutex);
            const auto it = feedback->conversations.find(account.value("id", std::int64_t{0}));
            return reply(
                {{"messages", it == feedback->conversations.end() ? json::array() : it->second}});
        }});
    addForAccount("/feedback", [feedback](const RecordedRequest& rec, const json& account,
                                          const json&) {
        const std::string content = base::trimmed(rec.formValue("content"));
        const std::string pictureText = rec.formValue("picture");
        if (content.empty() && pictureText.empty())
            return reply({{"error", "反馈内容不能为空"}}, 400);
        if (base::utf16Length(content) > 500) return reply({{"error", "反馈内容过长"}}, 400);
        std::string pictureBytes;
        if (!pictureText.empty()) {
            const auto bytes = base::crypto::base64Decode(pictureText);
            const auto starts = [&](std::initializer_list<std::uint8_t> magic) {
                return bytes && bytes->size() >= magic.size() &&
                       std::equal(magic.begin(), magic.end(), bytes->begin());
            };
            if (!starts({0xFF, 0xD8, 0xFF}) && !starts({0x89, 'P', 'N', 'G'}))
                return reply({{"error", "图片格式不正确"}}, 400);
            if (bytes->size() > 4u * 1024 * 1024) return reply({{"error", "图片过大"}}, 413);
            pictureBytes.assign(bytes->begin(), bytes->end());
        }
        const std::int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::system_clock::now().time_since_epoch())
                                     .count();
        std::lock_guard lock(feedback->mutex);
        json mine = {
            {"id", feedback->nextId++}, {"role", "user"}, {"content", content}, {"time", now}};
        if (!pictureBytes.empty()) {
            const std::string name = base::crypto::hex(base::crypto::randomBytes(16));
            feedback->pictures[name] = std::move(pictureBytes);
            mine["picture"] = "http://" + rec.header("Host") + "/feedback/picture/" + name;
        }
        const json answer = {{"id", feedback->nextId++},
                             {"role", "service"},
                             {"content", "感谢您的反馈！我们已经收到，会尽快处理并在这里回复您。"},
                             {"time", now}};
        json& conversation = feedback->conversations[account.value("id", std::int64_t{0})];
        if (!conversation.is_array()) conversation = json::array();
        conversation.push_back(mine);
        conversation.push_back(answer);
        return reply({{"code", "success"}, {"messages", json::array({mine, answer})}});
    });
    add("GET", "/feedback/picture/([0-9a-f]{32})", false,
        [feedback](const RecordedRequest&, const std::vector<std::string>& c) {
            std::lock_guard lock(feedback->mutex);
            const auto it = feedback->pictures.find(c.at(1));
            if (it == feedback->pictures.end()) return reply({{"code", "not_found"}}, 404);
            RestReply r;
            r.body = it->second;
            r.contentType =
                static_cast<unsigned char>(r.body[0]) == 0xFF ? "image/jpeg" : "image/png";
            return r;
        });

    // --- record uploads of the upload queue: the record id comes back ---
    for (const char* path : {"/user/gem/push", "/event/statistic/lesson", "/event/behavior/push"}) {
        add("POST", path, true, [](const RecordedRequest& rec, const std::vector<std::string>&) {
            return reply({{"code", "success"}, {"requestId", rec.header("Request-ID")}});
        });
    }
    return routes;
}

}  // namespace devserver
