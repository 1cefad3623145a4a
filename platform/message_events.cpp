#include "platform/message_events.h"

#include <future>
#include <optional>
#include <utility>

#include <QCoreApplication>
#include <QThread>

namespace lyr {

namespace {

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
    QCoreApplication::postEvent(receiver,
                                new MessageEvent(message, wParam, lParam, std::move(payload)));
}

LRESULT SendMessageEvent(QObject* receiver, unsigned message, WPARAM wParam, LPARAM lParam,
                         const MessageDispatch& dispatch) {
    if (QThread::currentThread() == receiver->thread())
        return dispatch(message, wParam, lParam, nullptr);
    auto* e = new MessageEvent(message, wParam, lParam, {});
    e->Reply.emplace();
    std::future<LRESULT> reply = e->Reply->get_future();
    QCoreApplication::postEvent(receiver, e);
    try {
        return reply.get();
    } catch (const std::future_error&) {
        return 0;
    }
}

bool DeliverMessageEvent(QEvent* e, const MessageDispatch& dispatch) {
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
