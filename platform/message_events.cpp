#include "platform/message_events.h"

#include <future>
#include <optional>
#include <utility>

#include <QCoreApplication>
#include <QThread>

// ThreadSanitizer cannot see the lock inside Qt's event queue (Qt is not built with it), so it
// would take a message read on the receiver's thread for one still being written by its
// sender. The post and the delivery are joined for it by hand; other builds compile nothing.
#if defined(__SANITIZE_THREAD__)
#define LYR_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define LYR_THREAD_SANITIZER 1
#endif
#endif
#ifdef LYR_THREAD_SANITIZER
extern "C" void __tsan_acquire(void* addr);  // NOLINT(bugprone-reserved-identifier)
extern "C" void __tsan_release(void* addr);  // NOLINT(bugprone-reserved-identifier)
#endif

namespace lyr {

namespace {

// The sender's side: everything written to `e` so far is seen by whoever calls TakeOver(e).
void HandOver(QEvent* e) {
#ifdef LYR_THREAD_SANITIZER
    __tsan_release(e);
#else
    (void)e;
#endif
}

void TakeOver(QEvent* e) {
#ifdef LYR_THREAD_SANITIZER
    __tsan_acquire(e);
#else
    (void)e;
#endif
}

const QEvent::Type kMessageEventType = static_cast<QEvent::Type>(QEvent::registerEventType());

class MessageEvent final : public QEvent {
  public:
    MessageEvent(unsigned message, WPARAM wParam, LPARAM lParam,
                 std::shared_ptr<const MessagePayload> payload)
        : QEvent(kMessageEventType),
          Message(message),
          WParam(wParam),
          LParam(lParam),
          Payload(std::move(payload)) {}

    const unsigned Message;
    const WPARAM WParam;
    const LPARAM LParam;
    const std::shared_ptr<const MessagePayload> Payload;
    // Set for a message sent from another thread: the sender waits on its future. An event
    // dropped unhandled (the receiver or its loop went away) breaks the promise, which wakes the
    // sender too.
    std::optional<std::promise<LRESULT>> Reply;
};

}  // namespace

void PostMessageEvent(QObject* receiver, unsigned message, WPARAM wParam, LPARAM lParam,
                      std::shared_ptr<const MessagePayload> payload) {
    auto* e = new MessageEvent(message, wParam, lParam, std::move(payload));
    HandOver(e);
    QCoreApplication::postEvent(receiver, e);
}

LRESULT SendMessageEvent(QObject* receiver, unsigned message, WPARAM wParam, LPARAM lParam,
                         const MessageDispatch& dispatch) {
    if (QThread::currentThread() == receiver->thread())
        return dispatch(message, wParam, lParam, nullptr);
    auto* e = new MessageEvent(message, wParam, lParam, {});
    e->Reply.emplace();
    std::future<LRESULT> reply = e->Reply->get_future();
    HandOver(e);
    QCoreApplication::postEvent(receiver, e);
    try {
        return reply.get();
    } catch (const std::future_error&) {
        return 0;
    }
}

bool DeliverMessageEvent(QEvent* e, const MessageDispatch& dispatch) {
    TakeOver(e);
    if (e->type() != kMessageEventType) return false;
    auto* m = static_cast<MessageEvent*>(e);
    const LRESULT result = dispatch(m->Message, m->WParam, m->LParam, m->Payload.get());
    if (m->Reply) {
        m->Reply->set_value(result);
        m->Reply.reset();
    }
    return true;
}

}  // namespace lyr
