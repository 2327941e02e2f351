#pragma once
#include <functional>

// Keeps a window's transitions from interleaving. A long step (a draw, an import, a number
// run) lets window messages through so the screen stays alive; a key, click or menu item
// that arrives meanwhile must not start a second step on top of the first, so it is dropped.
class TransitionGuard
{
public:
    bool Running() const { return running; }

    // Runs the steps as one user action (an error ends it and is reported) unless a
    // transition already runs. False when dropped or ended by an error.
    bool Run(const std::function<void()> &steps);

private:
    bool running = false;
};
