// The queue of messages posted to windows: any thread pushes, the GUI thread pops. The toolkit
// is only asked to wake the GUI thread, at most once per batch: its own wake-up queue is
// small and can fill, so no message ever travels through it. No toolkit code here.
#pragma once

#include <atomic>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

#include "ui/message.h"

namespace ui {

struct PostedMessage {
    WindowId to = kNoWindow;
    Message message;
    std::function<void()> task;  // a task to run on the GUI thread instead of a delivery
};

class PostQueue {
public:
    // Asks the GUI thread to drain; returns false when the wake-up could not be queued.
    using Wake = std::function<bool()>;
    explicit PostQueue(Wake wake) : wake_(std::move(wake)) {}

    // Any thread.
    void push(WindowId to, Message message);
    void push_task(std::function<void()> task);

    // GUI thread: call before a series of pop() calls. A push after this wakes again.
    void begin_drain() { wake_armed_.store(false, std::memory_order_seq_cst); }
    bool pop(PostedMessage& out);
    bool empty() const;

    // Wake-ups that the toolkit refused; the messages stayed queued (the GUI thread's sweep
    // delivers them).
    unsigned long long refused_wakes() const { return refused_.load(std::memory_order_relaxed); }

private:
    void push_posted(PostedMessage posted);

    Wake wake_;
    mutable std::mutex mutex_;
    std::deque<PostedMessage> queue_;
    std::atomic<bool> wake_armed_{false};
    std::atomic<unsigned long long> refused_{0};
};

}  // namespace ui
