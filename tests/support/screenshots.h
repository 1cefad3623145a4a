#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace lyr::test {

// Where a screenshot test puts its pictures: LYR_SCREENSHOT_DIR when it is set (the pictures in
// docs/ are taken from there), otherwise a temporary folder of the test's own, so that under
// CTest the windows are still drawn in every language and size and every picture is checked.
class ScreenshotFolder {
  public:
    ScreenshotFolder() : m_path(qEnvironmentVariable("LYR_SCREENSHOT_DIR")) {
        if (m_path.isEmpty() && m_temporary.isValid()) m_path = m_temporary.path();
    }
    [[nodiscard]] const QString& Path() const { return m_path; }

  private:
    QTemporaryDir m_temporary;
    QString m_path;
};

// Grabs `window`, saves it as `path` and reads the file back: a picture of the window's size
// with more than two colours in it (a window that drew nothing, or only its background, fails).
inline ::testing::AssertionResult SavesScreenshot(QWidget& window, const QString& path) {
    const QPixmap shot = window.grab();
    if (!shot.save(path))
        return ::testing::AssertionFailure() << "not saved: " << path.toStdString();
    const QImage saved = QImage(path).convertToFormat(QImage::Format_RGB32);
    if (saved.isNull())
        return ::testing::AssertionFailure() << "not a picture: " << path.toStdString();
    const QSize expected = window.size() * window.devicePixelRatio();
    if (saved.size() != expected)
        return ::testing::AssertionFailure()
               << path.toStdString() << " is " << saved.width() << "x" << saved.height()
               << ", the window " << expected.width() << "x" << expected.height();
    QRgb colours[3] = {saved.pixel(0, 0), 0, 0};
    int distinct = 1;
    for (int y = 0; y < saved.height() && distinct < 3; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(saved.constScanLine(y));
        for (int x = 0; x < saved.width() && distinct < 3; ++x) {
            bool seen = false;
            for (int i = 0; i < distinct; ++i) seen = seen || colours[i] == line[x];
            if (!seen) colours[distinct++] = line[x];
        }
    }
    if (distinct < 3)
        return ::testing::AssertionFailure() << path.toStdString() << " is nearly blank";
    return ::testing::AssertionSuccess();
}

}  // namespace lyr::test
