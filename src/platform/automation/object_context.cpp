/*
 * Tracks the activity open on each thread through a thread-local pointer, which ActivityScope sets
 * and restores, and reads back the votes cast in an activity.
 */
#include "platform/automation/object_context.h"

namespace arp {
namespace {
thread_local ObjectContext* current_context = nullptr;
}  // namespace

std::string_view VoteName(Vote v) { return v == Vote::Complete ? "SetComplete" : "SetAbort"; }

ObjectPtr ObjectContext::CreateInstance(std::string_view progid) { return CreateObject(progid); }

std::vector<std::string> ObjectContext::VoteNames() const {
    std::vector<std::string> names;
    for (Vote v : votes_) names.emplace_back(VoteName(v));
    return names;
}

std::optional<Vote> ObjectContext::LastVote() const {
    if (votes_.empty()) return std::nullopt;
    return votes_.back();
}

ObjectContext* GetObjectContext() { return current_context; }

ObjectContext& RequireObjectContext() {
    if (!current_context) Raise(kErrObjectNotSet, "ObjectContext", "No object context");
    return *current_context;
}

// The enclosing context is saved before it is replaced, so scopes form a stack: they must end in
// reverse order and on the thread that opened them.
ActivityScope::ActivityScope() : previous_(current_context) { current_context = &context_; }

ActivityScope::~ActivityScope() { current_context = previous_; }

}  // namespace arp
