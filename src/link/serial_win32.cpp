// Win32 serial port: 9600 8N1 binary, RTS on, DTR off, no flow control, opened without sharing.
//
// The read time-outs make a read return as soon as one byte is there and otherwise wait for
// the first byte (up to an hour, after which the port starts another read), so an idle port
// costs nothing; the link's own deadlines end a wait while the read stays outstanding. While
// the port is open the system timer runs at 1 ms: waits of a few milliseconds would otherwise
// round up to the 15.6 ms tick.
#include "link/serial_win32.h"

#include <mmsystem.h>

#include <algorithm>
#include <string>

#include "link/device_names.h"

namespace comm {

namespace {

// The write time-outs: 10 ms a byte plus 10 ms.
constexpr DWORD kWriteMultiplierMs = 10;
constexpr DWORD kWriteConstantMs = 10;
// A read waits for its first byte this long at most before the driver ends it empty.
// (MAXDWORD itself is not allowed in this combination.)
constexpr DWORD kReadFirstByteMs = 60 * 60 * 1000;
// A read that ends empty this much sooner than that did not time out. That alone says nothing
// of the device: some drivers end reads early (and Wine ends one when another program opens
// the same port). The driver is asked whether the device is still there.
constexpr ULONGLONG kEarlyEmptyReadMs = 60 * 1000;

DCB port_settings() {
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    dcb.BaudRate = CBR_9600;
    dcb.fBinary = 1;
    dcb.fParity = 0;
    dcb.fOutxCtsFlow = 0;
    dcb.fOutxDsrFlow = 0;
    dcb.fDtrControl = DTR_CONTROL_DISABLE;
    dcb.fDsrSensitivity = 0;
    dcb.fTXContinueOnXoff = 0;
    dcb.fOutX = 0;
    dcb.fInX = 0;
    dcb.fErrorChar = 0;
    dcb.fNull = 0;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    dcb.fAbortOnError = 0;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    return dcb;
}

// The errors of an adapter that has been unplugged (or a line that has hung up); any other
// failure may pass.
PortStatus status_of(DWORD error) {
    switch (error) {
        case ERROR_ACCESS_DENIED:
        case ERROR_BAD_COMMAND:
        case ERROR_DEVICE_REMOVED:
        case ERROR_DEV_NOT_EXIST:
        case ERROR_GEN_FAILURE:
        case ERROR_INVALID_HANDLE:
        case ERROR_NOT_READY:
        case ERROR_BROKEN_PIPE:
        case ERROR_HANDLE_EOF:
            return PortStatus::kGone;
        default:
            return PortStatus::kTransient;
    }
}

// Milliseconds for WaitForMultipleObjects, never shorter than asked.
DWORD wait_ms(std::chrono::microseconds timeout) {
    if (timeout.count() <= 0) return 0;
    long long ms = (timeout.count() + 999) / 1000;
    return ms >= static_cast<long long>(INFINITE) ? INFINITE - 1 : static_cast<DWORD>(ms);
}

}  // namespace

Win32SerialPort::Win32SerialPort() {
    wake_event_ = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    read_event_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    write_event_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
}

std::string open_reason_for_error(DWORD error) {
    switch (error) {
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
            return "another program holds it";
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return "there is no such device";
        default:
            return {};
    }
}

Win32SerialPort::~Win32SerialPort() {
    close();
    for (HANDLE h : {wake_event_, read_event_, write_event_})
        if (h) CloseHandle(h);
}

int Win32SerialPort::open(std::string_view port_name) {
    close();
    std::string device = win32_device_name(port_name);
    HANDLE h = CreateFileA(device.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_FLAG_OVERLAPPED, nullptr);
    reason_.clear();
    if (h == INVALID_HANDLE_VALUE) {
        reason_ = open_reason_for_error(GetLastError());
        return 1;
    }
    DCB scratch{};
    scratch.DCBlength = sizeof scratch;
    if (!GetCommState(h, &scratch)) {
        CloseHandle(h);
        return 2;
    }
    DCB settings = port_settings();
    if (!SetCommState(h, &settings)) {
        CloseHandle(h);
        return 3;
    }
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD;
    timeouts.ReadTotalTimeoutMultiplier = MAXDWORD;
    timeouts.ReadTotalTimeoutConstant = kReadFirstByteMs;
    timeouts.WriteTotalTimeoutMultiplier = kWriteMultiplierMs;
    timeouts.WriteTotalTimeoutConstant = kWriteConstantMs;
    if (!SetCommTimeouts(h, &timeouts) || !wake_event_ || !read_event_ || !write_event_) {
        CloseHandle(h);
        return 5;
    }
    // Bytes the far end sent before the open are not taken for the answer to the first
    // command.
    PurgeComm(h, PURGE_RXCLEAR | PURGE_TXCLEAR);
    ResetEvent(wake_event_);
    port_ = h;
    gone_ = false;
    loss_ = PortLossJudge{};
    byte_held_ = false;
    read_pending_ = false;
    fine_timer_ = timeBeginPeriod(1) == TIMERR_NOERROR;
    return 0;
}

bool Win32SerialPort::device_gone() {
    DWORD errors = 0;
    COMSTAT stat{};
    if (!ClearCommError(port_, &errors, &stat) && status_of(GetLastError()) == PortStatus::kGone)
        return true;
    // A port without modem lines (a virtual one) may refuse the question; only the errors of
    // a device that has gone count.
    DWORD modem = 0;
    return !GetCommModemStatus(port_, &modem) && status_of(GetLastError()) == PortStatus::kGone;
}

PortStatus Win32SerialPort::transfer_failed(DWORD error) {
    // Wine, for one, fails a pending read with ERROR_BROKEN_PIPE when another program opens
    // the same port, while the device answers and the next read works.
    const bool means_gone = status_of(error) == PortStatus::kGone;
    return loss_.transfer_failed(means_gone, means_gone && device_gone());
}

PortStatus Win32SerialPort::start_read() {
    if (read_pending_ || byte_held_) return PortStatus::kOk;
    read_ov_ = OVERLAPPED{};
    ResetEvent(read_event_);
    read_ov_.hEvent = read_event_;
    read_started_ms_ = GetTickCount64();
    DWORD got = 0;
    if (ReadFile(port_, &read_byte_, 1, &got, &read_ov_)) {
        if (got == 1) {
            byte_held_ = true;
            loss_.transferred();
            return PortStatus::kOk;
        }
        // Ended empty at once, long before its time-out.
        return loss_.early_empty_read(device_gone());
    }
    DWORD error = GetLastError();
    if (error != ERROR_IO_PENDING) return transfer_failed(error);
    read_pending_ = true;
    return PortStatus::kOk;
}

bool Win32SerialPort::finish_read(PortStatus& status) {
    status = PortStatus::kOk;
    DWORD got = 0;
    if (!GetOverlappedResult(port_, &read_ov_, &got, FALSE)) {
        DWORD error = GetLastError();
        if (error == ERROR_IO_INCOMPLETE) return false;
        read_pending_ = false;
        status = transfer_failed(error);
        return true;
    }
    read_pending_ = false;
    if (got == 1) {
        byte_held_ = true;
        loss_.transferred();
    } else if (GetTickCount64() - read_started_ms_ + kEarlyEmptyReadMs < kReadFirstByteMs) {
        status = loss_.early_empty_read(device_gone());
    } else {
        loss_.read_timed_out();
    }
    return true;
}

WaitResult Win32SerialPort::wait(std::optional<std::chrono::microseconds> timeout) {
    if (port_ == INVALID_HANDLE_VALUE || gone_) return WaitResult::kGone;
    const bool forever = !timeout.has_value();
    const ULONGLONG deadline = forever ? 0 : GetTickCount64() + wait_ms(*timeout);
    for (;;) {
        PortStatus status = start_read();
        if (status == PortStatus::kGone) {
            gone_ = true;
            return WaitResult::kGone;
        }
        if (status == PortStatus::kTransient) return WaitResult::kTransient;
        if (byte_held_) return WaitResult::kReadable;
        if (!read_pending_) continue;  // it ended empty early: another is started

        DWORD left = INFINITE;
        if (!forever) {
            ULONGLONG now = GetTickCount64();
            left = now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
        }
        HANDLE events[2] = {read_event_, wake_event_};
        DWORD r = WaitForMultipleObjects(2, events, FALSE, left);
        if (r == WAIT_OBJECT_0 + 1) return WaitResult::kWoken;
        if (r == WAIT_TIMEOUT) return WaitResult::kTimeout;
        if (r != WAIT_OBJECT_0) return WaitResult::kTransient;
        if (!finish_read(status)) continue;
        if (status == PortStatus::kGone) {
            gone_ = true;
            return WaitResult::kGone;
        }
        if (status == PortStatus::kTransient) return WaitResult::kTransient;
        if (byte_held_) return WaitResult::kReadable;
        // The read ended empty after its long time-out: start another.
    }
}

ReadOutcome Win32SerialPort::read_available(std::span<std::uint8_t> buffer) {
    if (port_ == INVALID_HANDLE_VALUE || gone_) return {0, PortStatus::kGone};
    if (buffer.empty()) return {};
    if (read_pending_) {
        PortStatus status;
        // Still under way: then no byte has arrived.
        if (!finish_read(status)) return {};
        if (status != PortStatus::kOk) {
            if (status == PortStatus::kGone) gone_ = true;
            return {0, status};
        }
    }
    std::size_t count = 0;
    if (byte_held_) {
        buffer[0] = read_byte_;
        byte_held_ = false;
        count = 1;
    }
    // What else the driver holds, taken without waiting: no more than it says it has.
    DWORD errors = 0;
    COMSTAT stat{};
    if (!ClearCommError(port_, &errors, &stat)) {
        PortStatus status = status_of(GetLastError());
        if (status == PortStatus::kGone) gone_ = true;
        return {count, count ? PortStatus::kOk : status};
    }
    DWORD want = static_cast<DWORD>(std::min<std::size_t>(stat.cbInQue, buffer.size() - count));
    if (want == 0) return {count, PortStatus::kOk};
    OVERLAPPED ov{};
    ResetEvent(read_event_);
    ov.hEvent = read_event_;
    DWORD got = 0;
    if (!ReadFile(port_, buffer.data() + count, want, &got, &ov)) {
        DWORD error = GetLastError();
        if (error != ERROR_IO_PENDING || !GetOverlappedResult(port_, &ov, &got, TRUE)) {
            PortStatus status = transfer_failed(error == ERROR_IO_PENDING ? GetLastError() : error);
            if (status == PortStatus::kGone) gone_ = true;
            return {count, count ? PortStatus::kOk : status};
        }
    }
    return {count + got, PortStatus::kOk};
}

WriteOutcome Win32SerialPort::write(std::span<const std::uint8_t> bytes) {
    if (port_ == INVALID_HANDLE_VALUE || gone_) return {0, PortStatus::kGone};
    if (bytes.empty()) return {};
    OVERLAPPED ov{};
    ResetEvent(write_event_);
    ov.hEvent = write_event_;
    DWORD done = 0;
    auto length = static_cast<DWORD>(bytes.size());
    if (WriteFile(port_, bytes.data(), length, &done, &ov)) {
        loss_.transferred();
        return {done, PortStatus::kOk};
    }
    DWORD error = GetLastError();
    if (error != ERROR_IO_PENDING) {
        PortStatus status = transfer_failed(error);
        if (status == PortStatus::kGone) gone_ = true;
        return {0, status};
    }
    // The driver ends the write at its time-out; the wait here is only a backstop against a
    // driver that does not.
    DWORD limit = kWriteMultiplierMs * length + kWriteConstantMs + 1000;
    if (WaitForSingleObject(write_event_, limit) != WAIT_OBJECT_0) CancelIoEx(port_, &ov);
    if (!GetOverlappedResult(port_, &ov, &done, TRUE)) {
        error = GetLastError();
        if (error == ERROR_OPERATION_ABORTED) return {done, PortStatus::kOk};  // timed out
        PortStatus status = transfer_failed(error);
        if (status == PortStatus::kGone) gone_ = true;
        return {done, status};
    }
    loss_.transferred();
    return {done, PortStatus::kOk};
}

void Win32SerialPort::wake() {
    if (wake_event_) SetEvent(wake_event_);
}

void Win32SerialPort::end_read() {
    if (!read_pending_) return;
    // The read is cancelled and its end awaited: the handle is closed under no read.
    CancelIoEx(port_, &read_ov_);
    DWORD got = 0;
    GetOverlappedResult(port_, &read_ov_, &got, TRUE);
    read_pending_ = false;
}

void Win32SerialPort::close() {
    if (port_ == INVALID_HANDLE_VALUE) return;
    end_read();
    CloseHandle(port_);
    port_ = INVALID_HANDLE_VALUE;
    byte_held_ = false;
    if (fine_timer_) timeEndPeriod(1);
    fine_timer_ = false;
}

std::unique_ptr<SerialPort> make_win32_serial_port() { return std::make_unique<Win32SerialPort>(); }

}  // namespace comm
