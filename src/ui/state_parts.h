// State a procedure keeps between messages, held by an owner that decides how long it lives: a
// dialog keeps its procedure's state while it is open (every opening starts afresh), and the
// program object keeps what outlives a closed dialog. Each feature keeps its part as a type of
// its own, made (value-initialised) the first time it is asked for; nothing here knows the
// features. GUI thread only.
#pragma once

#include <map>
#include <memory>
#include <typeindex>
#include <typeinfo>

namespace ui {

class StateParts {
public:
    template <class T>
    T& get() {
        std::shared_ptr<void>& slot = parts_[std::type_index(typeid(T))];
        if (!slot) slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }

private:
    std::map<std::type_index, std::shared_ptr<void>> parts_;
};

// What outlives a closed dialog (the port number, the parameter shown in the editor, the
// receiver run, the script buffer, ...): one object for the program's lifetime. The entry point
// makes it and hands it to the host, which gives it to every procedure; a job hands its own.
class ProgramState : public StateParts {};

}  // namespace ui
