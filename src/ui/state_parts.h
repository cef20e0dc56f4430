// State a procedure keeps between messages, held by an owner that decides how long it lives: a
// dialog keeps its procedure's state while it is open (every opening starts afresh), and the
// program object keeps what outlives a closed dialog. Each feature keeps its part as a type of
// its own, made (value-initialised) the first time it is asked for; nothing here knows the
// features. GUI thread only.
#pragma once

#include <map>
#include <memory>

namespace ui {

// A part's key: the address of a byte of its own type's, one per type in the whole program. A
// type_index is no key for a map on every platform: the Windows runtime orders the types of an
// unnamed namespace by the address of their names and all others by the names' text, an order
// in which a lookup can miss and make a second, fresh part. The byte is writable so that no
// linker folds two of them into one.
template <class T>
inline char state_part_key = 0;

class StateParts {
public:
    template <class T>
    T& get() {
        std::shared_ptr<void>& slot = parts_[&state_part_key<T>];
        if (!slot) slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }

private:
    std::map<const void*, std::shared_ptr<void>> parts_;
};

// What outlives a closed dialog (the port number, the parameter shown in the editor, the
// receiver run, the script buffer, ...): one object for the program's lifetime. The entry point
// makes it and hands it to the host, which gives it to every procedure; a job hands its own.
class ProgramState : public StateParts {};

}  // namespace ui
