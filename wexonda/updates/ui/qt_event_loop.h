// The updates core's hooks into Qt's event loop: a queued call, and a wait
// that keeps events flowing.
#pragma once

#include <functional>

namespace wexonda {

// Runs work once the event loop is back from the event in hand.
std::function<void(std::function<void()>)> QtPostedCall();

// Runs the event loop for up to the milliseconds given; 0 handles the
// events that are waiting and returns.
std::function<void(int)> QtEventWait();

}  // namespace wexonda
