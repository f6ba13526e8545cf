#pragma once
// AccountInfoGetterDelegate: how the owner of an AccountInfoGetter learns that the account
// request has ended. Every operation is optional.

#include <functional>

class AccountInfoGetterDelegate {
  public:
    virtual ~AccountInfoGetterDelegate() = default;
    // An answer arrived (the student getter's first step).
    virtual void didAccountInfoRequestGetReturn() {}
    // The request failed; nothing was saved.
    virtual void didAccountInfoRequestFailed() {}
    // The answer was saved (or was no dictionary and saved nothing); client tasks come after.
    virtual void didAllAccountInfoRequestFinished() {}
    // A first login of a student: the owner runs the block when its first-login steps are done.
    virtual void didFirstLoginWithCallBack(std::function<void()>) {}
};
