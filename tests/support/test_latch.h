#pragma once

#include <coroutine>
#include <utility>
#include <vector>

// A gate that coroutines await until the test opens it; lets a test decide when an
// asynchronous build finishes.
class Latch {
public:
    auto wait()
    {
        struct Awaiter {
            Latch* latch;
            bool await_ready() const noexcept { return latch->m_open; }
            void await_suspend(std::coroutine_handle<> handle) { latch->m_waiting.push_back(handle); }
            void await_resume() const noexcept {}
        };
        return Awaiter{this};
    }
    void open()
    {
        m_open = true;
        for (auto handle : std::exchange(m_waiting, {}))
            handle.resume();
    }
    bool hasWaiters() const { return !m_waiting.empty(); }

private:
    bool m_open = false;
    std::vector<std::coroutine_handle<>> m_waiting;
};
