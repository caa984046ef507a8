#include "platform/PieceHandOver.h"

#include <string.h>

#include <utility>

PieceHandOver::PieceHandOver(std::size_t waiting)
    : m_waiting(waiting == 0 ? 1 : waiting)
{
}

PieceHandOver::~PieceHandOver()
{
    for (std::string& piece : m_ready)
        wipe(piece);
}

void PieceHandOver::wipe(std::string& bytes)
{
    // explicit_bzero is not dropped by the compiler however soon the room is freed.
    explicit_bzero(bytes.data(), bytes.size());
    bytes.clear();
}

bool PieceHandOver::put(std::string_view piece)
{
    std::unique_lock<std::mutex> hold(m_lock);
    m_changed.wait(hold, [this] { return m_stopped || m_ready.size() < m_waiting; });
    if (m_stopped)
        return false;
    std::string room;
    if (!m_spare.empty()) {
        room = std::move(m_spare.back());
        m_spare.pop_back();
    }
    room.assign(piece);
    m_ready.push_back(std::move(room));
    m_changed.notify_all();
    return true;
}

void PieceHandOver::finish()
{
    const std::lock_guard<std::mutex> hold(m_lock);
    m_finished = true;
    m_changed.notify_all();
}

bool PieceHandOver::useEach(const std::function<bool(std::string_view piece)>& use)
{
    for (;;) {
        std::string piece;
        {
            std::unique_lock<std::mutex> hold(m_lock);
            m_changed.wait(hold, [this] { return m_finished || !m_ready.empty(); });
            if (m_ready.empty())
                return true;
            piece = std::move(m_ready.front());
            m_ready.pop_front();
        }
        const bool used = use(piece);
        wipe(piece);
        const std::lock_guard<std::mutex> hold(m_lock);
        m_spare.push_back(std::move(piece));
        m_stopped = m_stopped || !used;
        m_changed.notify_all();
        if (!used)
            return false;
    }
}
