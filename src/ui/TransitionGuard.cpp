#include "ui/TransitionGuard.h"

#include "ui/UserAction.h"

namespace {
// Marks the transition as running for its lifetime, also when it ends with an error.
class RunningFlag
{
public:
    explicit RunningFlag(bool &runningFlag)
        : flag(runningFlag)
    {
        flag = true;
    }
    ~RunningFlag() { flag = false; }
    RunningFlag(const RunningFlag &) = delete;
    RunningFlag &operator=(const RunningFlag &) = delete;

private:
    bool &flag;
};
} // namespace

bool TransitionGuard::Run(const std::function<void()> &steps)
{
    if (running)
        return false;
    RunningFlag marked(running);
    return runUserAction(steps);
}
