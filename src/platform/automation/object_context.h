// The transaction service's object context.
//
// An activity spans one outer call: the host (or a test) opens an ActivityScope, and every object
// created and called on that thread until the scope ends runs inside it. GetObjectContext()
// answers the activity's context, or nullptr when no activity is open — a state the callers treat
// as an error (RequireObjectContext raises 91 for them). No statement of the system writes a
// permanent table, so the votes have no effect of their own; they are recorded in order so that
// the host and the tests can read them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/automation/factory.h"
#include "platform/automation/object.h"

namespace arp {

enum class Vote { Complete, Abort };

std::string_view VoteName(Vote v);  // "SetComplete", "SetAbort"

class ObjectContext {
  public:
    // A new object of the class, running in this activity; error 429 when the class is unknown.
    ObjectPtr CreateInstance(std::string_view progid);
    template <class T>
    std::shared_ptr<T> CreateInstanceAs(std::string_view progid) {
        auto t = std::dynamic_pointer_cast<T>(CreateInstance(progid));
        if (!t) Raise(kErrTypeMismatch, std::string(progid));
        return t;
    }

    void SetComplete() { votes_.push_back(Vote::Complete); }
    void SetAbort() { votes_.push_back(Vote::Abort); }

    // Every vote cast in the activity, in order.
    const std::vector<Vote>& Votes() const { return votes_; }
    std::vector<std::string> VoteNames() const;
    // The last vote cast, or nullopt when none was.
    std::optional<Vote> LastVote() const;
    void ClearVotes() { votes_.clear(); }

  private:
    std::vector<Vote> votes_;
};

// The context of the activity open on this thread, or nullptr.
ObjectContext* GetObjectContext();
// As above; error 91 when no activity is open.
ObjectContext& RequireObjectContext();

// Opens an activity on this thread for its lifetime; an enclosing activity (if any) is
// suspended and comes back when the scope ends.
class ActivityScope {
  public:
    ActivityScope();
    ~ActivityScope();
    ActivityScope(const ActivityScope&) = delete;
    ActivityScope& operator=(const ActivityScope&) = delete;

    ObjectContext& Context() { return context_; }
    const ObjectContext& Context() const { return context_; }

  private:
    ObjectContext context_;
    ObjectContext* previous_;
};

}  // namespace arp
