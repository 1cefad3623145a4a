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
        QString detail;  // the cause shown beneath the text; empty when none
    };

    RecordingMessageBox() { SetMessageBox(this); }
    ~RecordingMessageBox() override { SetMessageBox(nullptr); }
    RecordingMessageBox(const RecordingMessageBox&) = delete;
    RecordingMessageBox& operator=(const RecordingMessageBox&) = delete;

    int Show(const QString& text, unsigned type) override {
        shown.append({text, type, {}});
        if (echo != nullptr) std::fprintf(echo, "message box: %s\n", text.toUtf8().constData());
        return answer;
    }
    int ShowDetailed(const QString& text, const QString& detail, unsigned type) override {
        shown.append({text, type, detail});
        if (echo != nullptr)
            std::fprintf(echo, "message box: %s (%s)\n", text.toUtf8().constData(),
                         detail.toUtf8().constData());
        return answer;
    }

    [[nodiscard]] QStringList Details() const {
        QStringList details;
        for (const Shown& s : shown) details.append(s.detail);
        return details;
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
