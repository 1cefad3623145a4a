#pragma once

#include <functional>
#include <memory>

#include <QEvent>
#include <QObject>

#include "platform/notify_window.h"

namespace lyr {

// How a window message reaches the thread of the object that stands for the window: as a Qt
// event posted to that object. The main window and lyrlog's console run both implement
// INotifyWindow through these, so posting, sending and the sender's wake-up live in one place.

// The handler of a message on the receiver's thread; payload is the posted message's own data
// (null for a sent message).
using MessageDispatch =
    std::function<LRESULT(unsigned message, WPARAM wParam, LPARAM lParam, const MessagePayload*)>;

// Queues the message to `receiver`'s thread and returns at once.
void PostMessageEvent(QObject* receiver, unsigned message, WPARAM wParam, LPARAM lParam,
                      std::shared_ptr<const MessagePayload> payload);

// From another thread: blocks until `receiver`'s thread has handled the message, and returns 0
// when the message is dropped unhandled (the receiver or its loop went away). From the
// receiver's own thread: calls `dispatch` directly.
LRESULT SendMessageEvent(QObject* receiver, unsigned message, WPARAM wParam, LPARAM lParam,
                         const MessageDispatch& dispatch);

// For the receiver's event(): hands a message event to `dispatch` and answers its sender.
// False for any other event, which the caller passes on to its base class.
[[nodiscard]] bool DeliverMessageEvent(QEvent* e, const MessageDispatch& dispatch);

}  // namespace lyr
