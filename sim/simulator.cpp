// The public face of the simulator: one serving thread per started clock; the runtime
// switches travel to it as requests and return once it has taken them.
#include "sim/simulator.h"

#include <future>
#include <mutex>
#include <thread>

#include "sim/line_server.h"
#include "sim/sim_text.h"

namespace sim {

// Runs one LineServer on its own thread and lets callers on other threads control and query it.
// start() builds the server from the options, opens the line and then starts the thread; stop()
// asks the server to end and joins the thread. Runtime switches go through call(), which posts a
// request to the serving thread, or applies it to the options when no thread runs. One mutex
// guards the options, the server pointer and the thread. The Simulator methods only forward to
// this class, and format_summary() turns a Summary into text.
class Simulator::Impl {
public:
    explicit Impl(Options options) : options_(std::move(options)) {}
    ~Impl() { stop(); }

    std::string start() {
        std::lock_guard lock(control_);
        // A joinable thread means a clock is being served. After stop() it is no longer joinable,
        // so a new start() replaces the old server with a fresh one.
        if (thread_.joinable()) return {};
        auto server = std::make_shared<LineServer>(options_);
        std::string path = server->open();
        // A failed open leaves server_ as it was, so summary() goes on reporting the previous run,
        // if there was one.
        if (path.empty()) return {};
        server_ = std::move(server);
        // The raw pointer stays valid because server_ is replaced only by a later start(), which
        // requires that stop() has joined this thread.
        thread_ = std::thread([s = server_.get()] { s->run(); });
        return path;
    }

    void stop() {
        std::lock_guard lock(control_);
        if (!thread_.joinable()) return;
        // The request has to come before the join, which waits until run() returns. server_ is
        // kept, so the last summary and configuration can still be read.
        server_->request_stop();
        thread_.join();
    }

    Summary summary() const {
        std::lock_guard lock(control_);
        return server_ ? server_->summary() : Summary{};
    }

    ReceiverConfig received_cfg() const {
        std::lock_guard lock(control_);
        return server_ ? server_->received_cfg() : ReceiverConfig{};
    }

    bool wait_for(const std::function<bool(const Summary&)>& condition,
                  std::chrono::milliseconds timeout) const {
        std::shared_ptr<LineServer> server;
        {
            // Locked only to copy the pointer: holding the mutex through the wait would block
            // stop() and the switches for up to the whole timeout.
            std::lock_guard lock(control_);
            server = server_;
        }
        // Before the first start the condition is tested once against a default Summary, without
        // waiting.
        if (!server) return condition(Summary{});
        return server->wait_for(condition, timeout);
    }

    // Runs `request` on the serving thread and returns once it has run (or the thread has
    // gone). Before a start, `before_start` applies the change to the options instead.
    void call(LineServer::Request request, const std::function<void(Options&)>& before_start) {
        std::future<void> done;
        {
            std::lock_guard lock(control_);
            // Also taken after a stop: the change then goes into the options for the next start,
            // and a request without before_start does nothing.
            if (!thread_.joinable()) {
                if (before_start) before_start(options_);
                return;
            }
            // A std::promise can only be moved; holding it through a shared_ptr keeps the lambda
            // copyable.
            auto promise = std::make_shared<std::promise<void>>();
            done = promise->get_future();
            server_->post([request = std::move(request), promise](LineServer& s) {
                request(s);
                // Published before the promise is fulfilled, so a caller back from call() finds
                // the effect in summary().
                s.publish();
                promise->set_value();
            });
        }
        // Waits with the mutex released. wait() also returns, without throwing, if the promise is
        // destroyed unfulfilled, where get() would throw.
        done.wait();
    }

private:
    mutable std::mutex control_;
    Options options_;
    std::shared_ptr<LineServer> server_;  // shared: a waiter keeps it alive
    std::thread thread_;
};

Simulator::Simulator(Options options) : impl_(std::make_unique<Impl>(std::move(options))) {}
// Defaulted here, where Impl is complete, as unique_ptr needs to delete it.
Simulator::~Simulator() = default;

std::string Simulator::start() { return impl_->start(); }
void Simulator::stop() { impl_->stop(); }
Summary Simulator::summary() const { return impl_->summary(); }
ReceiverConfig Simulator::received_cfg() const { return impl_->received_cfg(); }

bool Simulator::wait_for(const std::function<bool(const Summary&)>& condition,
                         std::chrono::milliseconds timeout) const {
    return impl_->wait_for(condition, timeout);
}

void Simulator::unplug() {
    impl_->call([](LineServer& s) { s.unplug(); }, nullptr);
}

void Simulator::set_faults(Faults faults) {
    impl_->call([faults](LineServer& s) { s.set_faults(faults); },
                [faults](Options& o) { o.faults = faults; });
}

void Simulator::send_line(std::string text) {
    impl_->call([text = std::move(text)](LineServer& s) { s.send_line(text); }, nullptr);
}

std::string format_summary(const Summary& s) {
    const char* mode = s.mode == Mode::kClock    ? "clock"
                       : s.mode == Mode::kLoader ? "boot loader"
                                                 : "pass-through";
    std::string out;
    out += "mode: " + std::string(mode) + "\n";
    out += "identification: " + s.id_text + "\n";
    out += format_text("commands: %u (%u not understood)\n", s.commands, s.unknown_commands);
    out += format_text("resets: %u, erases: %u, access refused: %u\n", s.resets, s.erases,
                       s.key_rejections);
    out += format_text(
        "records programmed: %u, checksum errors: %u, malformed records: %u, "
        "prompts: %u%s\n",
        s.records_programmed, s.checksum_errors, s.record_errors, s.prompts_sent,
        s.new_firmware_started ? ", new firmware started" : "");
    // UbxReceiver counts a bad checksum instead of a frame, not in addition: "7 (2 bad checksums)"
    // means nine frames arrived.
    out += format_text(
        "UBX frames: %u (%u bad checksums), acked: %u, naked: %u, left "
        "unanswered: %u, polls answered: %u, saves: %u\n",
        s.ubx_frames, s.ubx_checksum_errors, s.ubx_acked, s.ubx_naked, s.ubx_unanswered,
        s.ubx_polls_answered, s.ubx_saves);
    out += format_text("bytes received: %llu, sent: %llu, dropped: %llu%s\n",
                       static_cast<unsigned long long>(s.bytes_received),
                       static_cast<unsigned long long>(s.bytes_sent),
                       static_cast<unsigned long long>(s.bytes_dropped),
                       s.unplugged ? " (unplugged)" : "");
    return out;
}

}  // namespace sim
