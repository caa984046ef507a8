#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// Byte pieces handed from the thread that makes them to one that uses them, a few at a time, so making and using
// run side by side with little held between them. A piece is copied in, so its maker may wipe or reuse it at once;
// each copy is wiped once used, as pieces may hold clear secrets.
class PieceHandOver {
public:
    explicit PieceHandOver(std::size_t waiting = 2);
    ~PieceHandOver();
    PieceHandOver(const PieceHandOver&) = delete;
    PieceHandOver& operator=(const PieceHandOver&) = delete;

    // The maker's side: copies the piece in, first waiting while `waiting` pieces are unused. False once the user
    // has stopped: nothing more is taken.
    bool put(std::string_view piece);
    // The maker's side: no more pieces come.
    void finish();

    // The user's side: `use` takes each piece in order until the maker finishes (true) or `use` answers false
    // (false; the maker's next put answers false).
    bool useEach(const std::function<bool(std::string_view piece)>& use);

private:
    static void wipe(std::string& bytes);

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<std::string> m_ready;
    // Used pieces, wiped, whose room the next pieces take.
    std::vector<std::string> m_spare;
    std::size_t m_waiting;
    bool m_finished = false;
    bool m_stopped = false;
};
