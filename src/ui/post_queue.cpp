// The posted-message queue of the desktop hosts.
#include "ui/post_queue.h"

namespace ui {

void PostQueue::push(WindowId to, Message message) {
    push_posted(PostedMessage{to, std::move(message), {}});
}

void PostQueue::push_task(std::function<void()> task) {
    push_posted(PostedMessage{kNoWindow, {}, std::move(task)});
}

void PostQueue::push_posted(PostedMessage posted) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(posted));
    }
    // Only the first push after a drain began asks for a wake-up; the drain takes them all.
    if (wake_armed_.exchange(true, std::memory_order_seq_cst)) return;
    if (!wake_()) {
        // Let the next push try again; until then the sweep finds the message.
        wake_armed_.store(false, std::memory_order_seq_cst);
        refused_.fetch_add(1, std::memory_order_relaxed);
    }
}

bool PostQueue::pop(PostedMessage& out) {
    std::lock_guard lock(mutex_);
    if (queue_.empty()) return false;
    out = std::move(queue_.front());
    queue_.pop_front();
    return true;
}

bool PostQueue::empty() const {
    std::lock_guard lock(mutex_);
    return queue_.empty();
}

}  // namespace ui
