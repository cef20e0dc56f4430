// The posted-message queue of the desktop hosts: one wake-up per batch, a refused wake-up retried
// by the next post, and no message lost or reordered between threads.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "ui/post_queue.h"

namespace {

using ui::Message;
using ui::PostedMessage;
using ui::PostQueue;

Message numbered(int n) {
    return Message{ui::kLineReceived, static_cast<std::uintptr_t>(n), 0, {}};
}

std::vector<int> drain(PostQueue& queue) {
    queue.begin_drain();
    std::vector<int> out;
    PostedMessage p;
    while (queue.pop(p)) out.push_back(static_cast<int>(p.message.wparam));
    return out;
}

TEST(PostQueue, WakesOncePerBatchAndAgainAfterADrainBegan) {
    int wakes = 0;
    PostQueue queue([&] {
        ++wakes;
        return true;
    });
    queue.push(7, numbered(1));
    queue.push(7, numbered(2));
    queue.push(8, numbered(3));
    EXPECT_EQ(wakes, 1);
    EXPECT_EQ(drain(queue), (std::vector<int>{1, 2, 3}));
    queue.push(7, numbered(4));
    EXPECT_EQ(wakes, 2);
    EXPECT_EQ(drain(queue), (std::vector<int>{4}));
}

TEST(PostQueue, ARefusedWakeUpKeepsTheMessageAndTheNextPostTriesAgain) {
    int calls = 0;
    bool accept = false;
    PostQueue queue([&] {
        ++calls;
        return accept;
    });
    queue.push(1, numbered(1));
    EXPECT_EQ(queue.refused_wakes(), 1u);
    accept = true;
    queue.push(1, numbered(2));
    EXPECT_EQ(calls, 2);
    queue.push(1, numbered(3));
    EXPECT_EQ(calls, 2);  // the accepted wake-up covers this one
    EXPECT_FALSE(queue.empty());
    EXPECT_EQ(drain(queue), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(queue.empty());
}

// Producers post numbered messages while a consumer drains only when woken: every message
// arrives, each producer's in its order, and no wake-up is lost at the end of a batch.
TEST(PostQueue, MessagesFromSeveralThreadsAllArriveInTheirOrder) {
    constexpr int kProducers = 4;
    constexpr int kEach = 5000;
    std::mutex m;
    std::condition_variable cv;
    bool woken = false;
    PostQueue queue([&] {
        {
            std::lock_guard lock(m);
            woken = true;
        }
        cv.notify_one();
        return true;
    });

    std::vector<std::vector<int>> received(kProducers);
    std::atomic<int> total{0};
    std::thread consumer([&] {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (total.load() < kProducers * kEach) {
            std::unique_lock lock(m);
            if (!cv.wait_until(lock, deadline, [&] { return woken; })) return;
            woken = false;
            lock.unlock();
            queue.begin_drain();
            PostedMessage p;
            while (queue.pop(p)) {
                received[p.to].push_back(static_cast<int>(p.message.wparam));
                ++total;
            }
        }
    });
    std::vector<std::thread> producers;
    for (int t = 0; t < kProducers; ++t)
        producers.emplace_back([&queue, t] {
            for (int i = 0; i < kEach; ++i) queue.push(static_cast<ui::WindowId>(t), numbered(i));
        });
    for (std::thread& p : producers) p.join();
    consumer.join();

    ASSERT_EQ(total.load(), kProducers * kEach);
    for (int t = 0; t < kProducers; ++t) {
        ASSERT_EQ(received[t].size(), static_cast<std::size_t>(kEach));
        for (int i = 0; i < kEach; ++i) ASSERT_EQ(received[t][i], i) << "producer " << t;
    }
}

}  // namespace
