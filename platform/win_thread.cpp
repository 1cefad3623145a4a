#include "platform/win_thread.h"

namespace lyr {

CWinThread::CWinThread(ThreadProc proc, void* param) : m_proc(proc), m_param(param) {}

CWinThread::~CWinThread() { Join(); }

bool CWinThread::CreateThread() {
    if (m_created) return false;
    // The std::thread is made at resume: a made-but-suspended thread has nothing to run yet,
    // and one that is never resumed then leaves nothing to join.
    m_created = true;
    return true;
}

bool CWinThread::ResumeThread() {
    if (!m_created || m_thread.joinable() || m_completed.IsSet()) return false;
    m_thread = std::thread([this] {
        m_exitCode.store(m_proc(m_param));
        m_completed.Set();
    });
    return true;
}

WaitResult CWinThread::WaitForEnd(std::uint32_t milliseconds) {
    if (!m_thread.joinable())
        return m_completed.IsSet() ? WaitResult::Signalled : WaitResult::Failed;
    if (m_completed.Wait(milliseconds) == WaitResult::Timeout) return WaitResult::Timeout;
    // The procedure has returned; the join only collects the thread as it exits.
    m_thread.join();
    return WaitResult::Signalled;
}

void CWinThread::Join() {
    if (m_thread.joinable()) m_thread.join();
}

}  // namespace lyr
