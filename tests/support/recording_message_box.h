#pragma once

#include <cstdio>

#include <QList>
#include <QString>

#include "platform/message_box.h"

namespace lyr::test {

// Installs itself for its lifetime, records every box shown and answers with `answer`.
class RecordingMessageBox final : public IMessageBox {
  public:
    struct Shown {
        QString text;
        unsigned type;
    };

    RecordingMessageBox() { SetMessageBox(this); }
    ~RecordingMessageBox() override { SetMessageBox(nullptr); }
    RecordingMessageBox(const RecordingMessageBox&) = delete;
    RecordingMessageBox& operator=(const RecordingMessageBox&) = delete;

    int Show(const QString& text, unsigned type) override {
        shown.append({text, type});
        if (echo != nullptr) std::fprintf(echo, "message box: %s\n", text.toUtf8().constData());
        return answer;
    }

    [[nodiscard]] QStringList Texts() const {
        QStringList texts;
        for (const Shown& s : shown) texts.append(s.text);
        return texts;
    }

    QList<Shown> shown;
    int answer = IDOK;
    std::FILE* echo = nullptr;  // where a program without a test framework prints each box
};

}  // namespace lyr::test
