/*
 * A fixed-capacity FIFO ring; a push into a full queue drops the oldest event to make room.
 */
#include "reference/tracker_event.hpp"

namespace vorel::reference {

void TrackerEventQueue::push(const TrackerEvent& event) {
    if (count_ == k_capacity) pop();
    slots_[(head_ + count_) % k_capacity] = event;
    ++count_;
}

void TrackerEventQueue::pop() {
    // pop assumes a non-empty queue; head_ wraps at k_capacity.
    head_ = (head_ + 1) % k_capacity;
    --count_;
}

}  // namespace vorel::reference
